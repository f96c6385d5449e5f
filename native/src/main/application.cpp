#include "main/application.hpp"

#include "assets/asset_table.hpp"
#include "chat/descriptor_limit.hpp"
#include "chat/server_state.hpp"
#include "config/app_config.hpp"
#include "main/command_root.hpp"
#include "shell/bridge.hpp"
#include "shell/main_window.hpp"
#include "shell/page_events.hpp"
#include "shell/web_context.hpp"

#include <boost/asio/thread_pool.hpp>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace vortak {

namespace {

void report_run_failure(const std::string& description) {
    std::fprintf(stderr, "%s: error while running the application: %s\n", std::string(config::kProductName).c_str(),
                 description.c_str());
}

void report_context_failure() {
    std::fprintf(stderr, "%s: the generated application context failed during creation\n",
                 std::string(config::kProductName).c_str());
}

unsigned worker_count() {
    return std::max(2u, std::thread::hardware_concurrency());
}

#ifdef VORTAK_DEV_SERVER
constexpr std::string_view kDocumentUrl = config::kDevServerUrl;
constexpr std::string_view kDocumentOrigin = config::kDevServerOrigins[0];
#else
constexpr std::string_view kDocumentUrl = config::kDocumentUrl;
constexpr std::string_view kDocumentOrigin = config::kDocumentOrigin;
#endif

}  // namespace

int run_application() {
    // The chat service's state comes first: everything after may hold it.
    const std::shared_ptr<SharedServerState> state = make_server_state();
    // The chat server holds one descriptor per connection.
    chat::raise_descriptor_limit();

    // Command bodies, the chat server and its connections run on this pool;
    // the GTK main loop on this thread owns the window. Declared before
    // everything that posts work to it, so it is joined last.
    boost::asio::thread_pool runtime(worker_count());
    const auto events = std::make_shared<shell::PageEventSink>();
    const CommandRegistry registry = assemble_commands(runtime.get_executor(), state, AppHandle(events));

    const std::string program(config::kPackageName);
    const std::string product(config::kProductName);
    g_set_prgname(program.c_str());
    g_set_application_name(product.c_str());
    // No command line: GTK's own options are not offered either.
    if (!gtk_init_check(nullptr, nullptr)) {
        report_run_failure("cannot open the display");
        return kStartupFailureStatus;
    }

    auto web = shell::build_web_runtime(assets::embedded_assets());
    if (!web) {
        report_context_failure();
        return kStartupFailureStatus;
    }

    shell::MainWindow window(web->context.get(), web->settings.get(), config::kMainWindow);
    const shell::Bridge bridge(registry, window, kDocumentOrigin);
    events->attach(window.web_view(), kDocumentOrigin);
    window.load(kDocumentUrl);
    window.show();
    gtk_main();
    return 0;
}

}  // namespace vortak
