#pragma once
// The program's one window: an undecorated GTK window holding the web view,
// and the window operations the page may ask for.

#include "config/app_config.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/timeout_source.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace vortak::shell {

// The operations the page may call on its window; nothing else is reachable.
enum class WindowOperation { minimize, maximize, toggle_maximize, close, start_dragging };

// Maps the page's name ("minimize", "toggleMaximize", ...) to an operation;
// nothing for any other name.
std::optional<WindowOperation> parse_window_operation(std::string_view name) noexcept;

class MainWindow {
public:
    // Builds the window and its web view (hidden until show()). Closing the
    // window, from the page or the desktop, lets the page finish first (its
    // listeners for the closing window, then its beforeunload handlers) and
    // then destroys it; see on_closed().
    MainWindow(WebKitWebContext* context, WebKitSettings* settings, const config::WindowOptions& options);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    WebKitWebView* web_view() const noexcept { return view_; }
    WebKitUserContentManager* content_manager() const noexcept { return content_.get(); }

    void load(std::string_view uri);
    void show();
    // Brings the window to the front, for a second launch of the program;
    // `startup_id` is that launch's startup notification id, or null. A
    // window already closing stays closed.
    void present(const char* startup_id);
    // `done` runs once, on the main thread, when the window is gone.
    void on_closed(std::function<void()> done) { closed_ = std::move(done); }

    // Main thread. Does nothing once the window is gone.
    void perform(WindowOperation op);

private:
    struct ButtonPress {
        bool seen = false;
        int button = 0;
        int root_x = 0, root_y = 0;
        guint32 time = 0;
    };

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_page_told(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean on_close_overdue(gpointer self);
    static gboolean on_storage_settled(gpointer self);
    static void on_view_close(WebKitWebView*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    GObjectPtr<WebKitUserContentManager> content_;
    GtkWidget* window_ = nullptr;    // owned by GTK's toplevel list
    WebKitWebView* view_ = nullptr;  // owned by the window
    WeakRef<GtkWidget> alive_;       // null once the window is destroyed
    ButtonPress last_press_;
    // The page's listeners for the closing window, while they run; cancelled
    // when the window goes first.
    GObjectPtr<GCancellable> telling_page_;
    // Runs while the page is being asked to close; a page that does not
    // answer in time (hung or crashed web process) is closed anyway.
    TimeoutSource close_deadline_;
    // From the page's answer to the view's close: its last storage writes
    // still have to land (see kStorageSettleTime).
    TimeoutSource storage_settling_;
    std::function<void()> closed_;
};

}  // namespace vortak::shell
