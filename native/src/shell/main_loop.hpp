#pragma once
// Hands work to the GTK main loop: the only thread that may touch the window
// and the web view.

#include <functional>

namespace vortak::shell {

// Runs `task` on the thread that owns the default main context. Callable from
// any thread; the task is owned until it has run or the loop has dropped it.
// Called on the main thread itself, the task runs at once.
void run_on_main_loop(std::function<void()> task);

}  // namespace vortak::shell
