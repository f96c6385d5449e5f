#pragma once
// Hands work to the GTK main loop: the only thread that may touch the window
// and the web view.

#include <functional>

namespace vortak::shell {

// Queues `task` to run on the main loop's next iteration. Callable from any
// thread; the task is owned until it has run. Never runs it on the calling
// thread, not even when the main loop is idle or gone: a task queued after the
// loop has ended never runs.
void run_on_main_loop(std::function<void()> task);

}  // namespace vortak::shell
