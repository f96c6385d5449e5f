#include "shell/main_window.hpp"

#include "shell/page_events.hpp"
#include "shell/window_icon.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace vortak::shell {

namespace {

// How long the page has to write what is still unsaved before the window
// goes without it.
constexpr std::chrono::milliseconds kPageCloseLimit{5000};

// The page event that announces the close. Its listeners run to the end
// before the close goes on: WebKit gives beforeunload handlers only a moment
// before it closes the page regardless, too short to write a large list.
constexpr std::string_view kWindowClosingEvent = "window-closing";

// Local storage written by the page in its last moment is lost now and then
// (about one close in ten with a 2.5-million-character task list) when the
// view closes right after the write; no API tells when it has landed, so the
// close waits this long after the page's answer. 300 ms lost nothing in
// tests on a quiet machine; the window is already hidden while it waits, so
// a wider margin for a busy one costs the user nothing.
constexpr std::chrono::milliseconds kStorageSettleTime{1000};

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;

constexpr std::array<std::pair<std::string_view, WindowOperation>, 5> kOperationNames{{
    {"minimize", WindowOperation::minimize},
    {"maximize", WindowOperation::maximize},
    {"toggleMaximize", WindowOperation::toggle_maximize},
    {"close", WindowOperation::close},
    {"startDragging", WindowOperation::start_dragging},
}};

#ifdef VORTAK_AUTOMATION
// WebDriver asks the automation session for a browsing context; the answer is
// the one view this program has.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer view) {
    return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), view);
}
#endif

}  // namespace

std::optional<WindowOperation> parse_window_operation(std::string_view name) noexcept {
    for (const auto& [known, op] : kOperationNames)
        if (known == name) return op;
    return std::nullopt;
}

MainWindow::MainWindow(WebKitWebContext* context, WebKitSettings* settings, const config::WindowOptions& options)
    : content_(adopt(webkit_user_content_manager_new())) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    alive_.reset(window_);
    const std::string title(options.title);
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
    GdkGeometry minimum{};
    minimum.min_width = options.min_width;
    minimum.min_height = options.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(GTK_WINDOW(window_), options.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window_), options.decorated);
    gtk_window_set_deletable(GTK_WINDOW(window_), options.closable);
    gtk_window_set_keep_above(GTK_WINDOW(window_), options.always_on_top);
    if (options.centered) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    if (auto icon = load_window_icon()) gtk_window_set_icon(GTK_WINDOW(window_), icon.get());

    bool automated = false;
#ifdef VORTAK_AUTOMATION
    automated = webkit_web_context_is_automation_allowed(context);
#endif
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,    //
                                         "web-context", context,  //
                                         "settings", settings,    //
                                         "user-content-manager", content_.get(), "is-controlled-by-automation",
                                         automated,  //
                                         nullptr));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    // Runs before WebKit's own handler: a drag started by the page needs the
    // press that led to it, or the window jumps to where the pointer is.
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    // A close, from the page or the desktop, lets the page finish first.
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
#ifdef VORTAK_AUTOMATION
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view_);
#endif
}

MainWindow::~MainWindow() {
    if (auto window = alive_.lock()) {
        // Torn down without the loop running: nothing to quit.
        g_signal_handlers_disconnect_by_data(window.get(), this);
        g_signal_handlers_disconnect_by_data(view_, this);
        if (telling_page_) g_cancellable_cancel(telling_page_.get());
        gtk_widget_destroy(window.get());
    }
}

void MainWindow::load(std::string_view uri) {
    const std::string text(uri);
    webkit_web_view_load_uri(view_, text.c_str());
}

void MainWindow::show() {
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::present(const char* startup_id) {
    auto alive = alive_.lock();
    if (!alive || close_deadline_.pending()) return;
    if (startup_id != nullptr && *startup_id != '\0') gtk_window_set_startup_id(GTK_WINDOW(alive.get()), startup_id);
    gtk_window_present(GTK_WINDOW(alive.get()));
}

void MainWindow::perform(WindowOperation op) {
    auto alive = alive_.lock();
    if (!alive) return;
    GtkWindow* window = GTK_WINDOW(alive.get());
    switch (op) {
    case WindowOperation::minimize:
        gtk_window_iconify(window);
        break;
    case WindowOperation::maximize:
        gtk_window_maximize(window);
        break;
    case WindowOperation::toggle_maximize:
        if (gtk_window_is_maximized(window))
            gtk_window_unmaximize(window);
        else
            gtk_window_maximize(window);
        break;
    case WindowOperation::close:
        // Goes through delete-event, as the desktop's close does.
        gtk_window_close(window);
        break;
    case WindowOperation::start_dragging:
        if (last_press_.seen)
            gtk_window_begin_move_drag(window, last_press_.button, last_press_.root_x, last_press_.root_y,
                                       last_press_.time);
        break;
    }
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& press = static_cast<MainWindow*>(self)->last_press_;
    press.seen = true;
    press.button = static_cast<int>(event->button);
    press.root_x = static_cast<int>(event->x_root);
    press.root_y = static_cast<int>(event->y_root);
    press.time = event->time;
    return FALSE;  // the page still gets the press
}

gboolean MainWindow::on_delete(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    // Asked again while the page is still closing: the default handler
    // destroys the window now.
    if (window->close_deadline_.pending()) return FALSE;
    window->close_deadline_.start(kPageCloseLimit, on_close_overdue, self);
    // Gone for the user at once; the page finishes its writes unseen.
    gtk_widget_hide(widget);
    window->telling_page_ = adopt(g_cancellable_new());
    const std::string script = event_delivery_script(kWindowClosingEvent, "null");
    webkit_web_view_evaluate_javascript(window->view_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, window->telling_page_.get(), on_page_told, self);
    return TRUE;
}

void MainWindow::on_page_told(GObject* view, GAsyncResult* result, gpointer self) {
    GError* raw_error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw_error))
        g_object_unref(value);
    const GErrorPtr error(raw_error, g_error_free);
    // Cancelled: the window, and the MainWindow with it, may be gone already.
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto* window = static_cast<MainWindow*>(self);
    window->telling_page_.reset();
    window->storage_settling_.start(kStorageSettleTime, on_storage_settled, self);
}

gboolean MainWindow::on_storage_settled(gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    window->storage_settling_.fired();
    // A page that could not be told (a crashed web process) is still asked
    // to close; the deadline covers one that never answers. try_close runs
    // the page's beforeunload handlers, then emits the view's close.
    if (window->alive_.lock()) webkit_web_view_try_close(window->view_);
    return G_SOURCE_REMOVE;
}

gboolean MainWindow::on_close_overdue(gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    window->close_deadline_.fired();
    if (auto alive = window->alive_.lock()) gtk_widget_destroy(alive.get());
    return G_SOURCE_REMOVE;
}

void MainWindow::on_view_close(WebKitWebView*, gpointer self) {
    if (auto window = static_cast<MainWindow*>(self)->alive_.lock()) gtk_widget_destroy(window.get());
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    window->close_deadline_.cancel();
    window->storage_settling_.cancel();
    if (window->telling_page_) g_cancellable_cancel(window->telling_page_.get());
    if (auto done = std::move(window->closed_)) done();
}

}  // namespace vortak::shell
