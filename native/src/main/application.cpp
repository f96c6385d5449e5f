#include "main/application.hpp"

#include "assets/asset_table.hpp"
#include "backup/backup_store.hpp"
#include "chat/chat_service.hpp"
#include "chat/descriptor_limit.hpp"
#include "config/app_config.hpp"
#include "main/command_line.hpp"
#include "main/command_root.hpp"
#include "main/instance_id.hpp"
#include "main/store_lock.hpp"
#include "main/store_verbs.hpp"
#include "shell/bridge.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_loop.hpp"
#include "shell/main_window.hpp"
#include "shell/page_events.hpp"
#include "shell/web_context.hpp"
#include "store/store_service.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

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

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;

// The folder of the store as the file system resolves it: two spellings of
// one folder must give one application id.
std::filesystem::path resolved(const std::filesystem::path& folder) {
    std::error_code ec;
    auto path = std::filesystem::weakly_canonical(folder, ec);
    return ec ? folder.lexically_normal() : path;
}

std::filesystem::path usual_data_folder() {
    const char* home = g_get_home_dir();
    return std::filesystem::path(home != nullptr ? home : "/") / ".local" / "share" / "vortak7";
}

void write_all(std::FILE* stream, const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// What the running program prints for a launch reaches that launch's
// terminal through g_print and g_printerr, whose own handlers convert the
// UTF-8 text to the locale's character set: an export must arrive byte for
// byte, so the text goes out as it is.
void print_as_is(const gchar* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void printerr_as_is(const gchar* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Whether a program runs on the store with this id: its name has an owner
// on the session bus. False without a bus.
bool instance_running(const std::string& id) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return false;
    const auto owned = shell::adopt(bus);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", id.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply == nullptr) return false;
    gboolean has_owner = FALSE;
    g_variant_get(reply, "(b)", &has_owner);
    g_variant_unref(reply);
    return has_owner;
}

// The window of the one program on a store, made on its first command line
// and shown again on each later launch. Verbs handed over by later launches
// run on the store service of this program.
class Instance {
public:
    Instance(GApplication* app, const CommandRegistry& registry, std::shared_ptr<shell::PageEventSink> events,
             std::shared_ptr<store::StoreService> store, boost::asio::any_io_executor runtime)
        : app_(app),
          registry_(registry),
          events_(std::move(events)),
          store_(std::move(store)),
          runtime_(std::move(runtime)) {
        g_signal_connect(app_, "command-line", G_CALLBACK(on_command_line), this);
        // A launch through the bus (a desktop entry activated by D-Bus).
        g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
    }
    ~Instance() { g_signal_handlers_disconnect_by_data(app_, this); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

private:
    static int on_command_line(GApplication*, GApplicationCommandLine* line, gpointer self) {
        return static_cast<Instance*>(self)->handle(line);
    }

    static void on_activate(GApplication*, gpointer self) {
        auto* instance = static_cast<Instance*>(self);
        if (instance->window_)
            instance->window_->present(nullptr);
        else
            instance->open_window();
    }

    int handle(GApplicationCommandLine* line) {
        gint argc = 0;
        gchar** argv = g_application_command_line_get_arguments(line, &argc);
        std::vector<std::string> args;
        for (gint i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        g_strfreev(argv);
        const cli::Invocation invocation = cli::parse_command_line(args);

        if (cli::is_store_verb(invocation)) {
            run_verb(line, invocation);
            return 0;
        }
        if (!std::holds_alternative<cli::OpenWindow>(invocation)) {
            // The launching program answers these itself before it hands
            // anything over; a command line from elsewhere gets the usage.
            g_application_command_line_printerr(line, "%s", cli::help_text(config::kPackageName).c_str());
            return cli::kUsageStatus;
        }
        if (window_) {
            window_->present(g_application_command_line_getenv(line, "DESKTOP_STARTUP_ID"));
            return 0;
        }
        return open_window();
    }

    int open_window() {
        // GTK only now: the verbs above need no display.
        if (!gtk_init_check(nullptr, nullptr)) {
            report_run_failure("cannot open the display");
            return kStartupFailureStatus;
        }
        auto web = shell::build_web_runtime(assets::embedded_assets());
        if (!web) {
            report_context_failure();
            return kStartupFailureStatus;
        }
        web_ = std::move(*web);
        window_ = std::make_unique<shell::MainWindow>(web_->context.get(), web_->settings.get(), config::kMainWindow);
        bridge_ = std::make_unique<shell::Bridge>(registry_, *window_, kDocumentOrigin);
        events_->attach(window_->web_view(), kDocumentOrigin);
        // The program runs while its window does.
        g_application_hold(app_);
        window_->on_closed([app = app_] { g_application_release(app); });
        window_->load(kDocumentUrl);
        window_->show();
        return 0;
    }

    // Off the main loop: an import of a long list must not stall the window.
    // The launching program waits until `line` is let go, then exits with
    // its status; the store service tells the page about a change itself.
    void run_verb(GApplicationCommandLine* line, const cli::Invocation& invocation) {
        const char* cwd = g_application_command_line_get_cwd(line);
        std::filesystem::path folder = cwd != nullptr ? cwd : "/";
        // Both let go on the main loop, once the answer is printed.
        g_application_hold(app_);
        auto held = std::shared_ptr<GApplicationCommandLine>(shell::retain(line).release(),
                                                             [](GApplicationCommandLine* l) { g_object_unref(l); });
        boost::asio::post(runtime_, [app = app_, store = store_, invocation, folder = std::move(folder),
                                     held = std::move(held)]() mutable {
            auto outcome = cli::run_store_verb(*store, invocation, folder, std::chrono::system_clock::now());
            shell::run_on_main_loop([app, held = std::move(held), outcome = std::move(outcome)] {
                if (!outcome.out.empty()) g_application_command_line_print(held.get(), "%s", outcome.out.c_str());
                if (!outcome.err.empty()) g_application_command_line_printerr(held.get(), "%s", outcome.err.c_str());
                g_application_command_line_set_exit_status(held.get(), outcome.status);
                g_application_release(app);
            });
        });
    }

    GApplication* app_;
    const CommandRegistry& registry_;
    std::shared_ptr<shell::PageEventSink> events_;
    std::shared_ptr<store::StoreService> store_;
    boost::asio::any_io_executor runtime_;
    // Made in this order, gone in the reverse.
    std::optional<shell::WebRuntime> web_;
    std::unique_ptr<shell::MainWindow> window_;
    std::unique_ptr<shell::Bridge> bridge_;
};

}  // namespace

int run_application(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const cli::Invocation invocation = cli::parse_command_line(args);
    const std::string program(config::kPackageName);
    const std::string product(config::kProductName);
    if (std::holds_alternative<cli::ShowHelp>(invocation)) {
        write_all(stdout, cli::help_text(program));
        return 0;
    }
    if (std::holds_alternative<cli::ShowVersion>(invocation)) {
        write_all(stdout, product + " " + std::string(config::kVersion) + "\n");
        return 0;
    }
    if (const auto* wrong = std::get_if<cli::UsageError>(&invocation)) {
        write_all(stderr, program + ": " + wrong->message + "\nTry \"" + program + " --help\".\n");
        return cli::kUsageStatus;
    }
    g_set_prgname(program.c_str());
    g_set_application_name(product.c_str());
    g_set_print_handler(print_as_is);
    g_set_printerr_handler(printerr_as_is);

    // One program per user and store. A later launch hands its command line
    // to the program already running on the store and exits with its answer:
    // no second writer, no second window.
    const std::filesystem::path data_folder = store::default_store_file().parent_path();
    const std::string id = application_id(config::kIdentifier, resolved(data_folder), resolved(usual_data_folder()));
    // The environment goes along for the startup notification id of a launch.
    constexpr auto kFlags = GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT);
    // A verb with no program running does its work alone, without taking the
    // name: a window or another verb started meanwhile must not be handed to
    // a program that shows no window and answers no one. The lock below
    // keeps the store to one writer still.
    const bool alone = cli::is_store_verb(invocation) && !instance_running(id);
    auto app = shell::adopt(
        g_application_new(id.c_str(), alone ? GApplicationFlags(kFlags | G_APPLICATION_NON_UNIQUE) : kFlags));
    GError* raw_error = nullptr;
    if (!g_application_register(app.get(), nullptr, &raw_error)) {
        // Without a bus GLib runs alone by itself; this is a bus that refused
        // the name. Run alone: the store's lock still keeps one writer.
        const GErrorPtr error(raw_error, g_error_free);
        std::fprintf(stderr, "%s: running without the session bus: %s\n", product.c_str(), error->message);
        app = shell::adopt(g_application_new(id.c_str(), GApplicationFlags(kFlags | G_APPLICATION_NON_UNIQUE)));
        g_application_register(app.get(), nullptr, nullptr);
    }
    if (g_application_get_is_remote(app.get())) return g_application_run(app.get(), argc, argv);

    // The store's writer lock, for when the bus cannot keep to one program.
    const std::filesystem::path lock_file = lock_file_in(data_folder);
    auto lock = StoreLock::acquire(lock_file);
    if (!lock) {
        if (lock.error() == boost::system::errc::resource_unavailable_try_again) {
            const auto holder = lock_holder(lock_file);
            const std::string who = holder ? " (process " + std::to_string(*holder) + ")" : std::string();
            write_all(stderr, product + ": the store in " + data_folder.string() + " is in use by another " + product +
                                  who + "; close it first, or run this in the same session as it\n");
            return cli::kStoreBusyStatus;
        }
        report_run_failure("cannot lock the store in " + data_folder.string() + ": " + lock.error().message());
        return kStartupFailureStatus;
    }

    // Shared by the page's commands and the command line's verbs; held by
    // the command table too, so it outlives the pool's last command.
    const auto store = std::make_shared<store::StoreService>(
        store::StoreOptions{store::default_store_file(), backup::default_backup_folder(), {}});
    if (cli::is_store_verb(invocation)) {
        std::error_code ec;
        const auto cwd = std::filesystem::current_path(ec);
        const auto outcome = cli::run_store_verb(*store, invocation, ec ? "/" : cwd, std::chrono::system_clock::now());
        write_all(stdout, outcome.out);
        write_all(stderr, outcome.err);
        return outcome.status;
    }

    // The chat server holds one descriptor per connection.
    chat::raise_descriptor_limit();
    // The chat service comes first and so goes last: the command pool below,
    // whose bodies start and stop its servers, is joined before it; its own
    // end then stops the servers and joins their connections before the
    // sockets' services go.
    chat::ChatService chat;

    // Command bodies, the chat server and its connections run on this pool;
    // the GTK main loop on this thread owns the window. Declared before
    // everything that posts work to it, so it is joined last.
    boost::asio::thread_pool runtime(worker_count());
    const auto events = std::make_shared<shell::PageEventSink>();
    const CommandRegistry registry = assemble_commands(runtime.get_executor(), chat, AppHandle(events), store);

    // The window, its bridge and web runtime go before the registry and the
    // pool. GTK gets no command line: its own options are not offered.
    Instance instance(app.get(), registry, events, store, runtime.get_executor());
    return g_application_run(app.get(), argc, argv);
}

}  // namespace vortak
