#include "shell/main_loop.hpp"

#include <glib.h>

#include <memory>
#include <utility>

namespace vortak::shell {

namespace {

using Task = std::function<void()>;

gboolean run_once(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void destroy_task(gpointer data) {
    delete static_cast<Task*>(data);
}

}  // namespace

void run_on_main_loop(std::function<void()> task) {
    auto owned = std::make_unique<Task>(std::move(task));
    // An idle source rather than g_main_context_invoke(): that one runs the
    // function on the calling thread whenever it can acquire the context,
    // which a worker can before the loop starts and after it ends.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, owned.release(), destroy_task);
}

}  // namespace vortak::shell
