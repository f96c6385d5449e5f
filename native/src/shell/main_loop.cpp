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

void destroy_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void run_on_main_loop(std::function<void()> task) {
    auto owned = std::make_unique<Task>(std::move(task));
    // GLib takes ownership: destroy_task frees the task after it ran, or
    // when the source is dropped.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, owned.release(),
                               destroy_task);
}

}  // namespace vortak::shell
