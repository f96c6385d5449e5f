#include "shell/window_icon.hpp"

namespace vortak::shell {

GObjectPtr<GdkPixbuf> load_window_icon() {
    const auto png = window_icon_png();
    auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return nullptr;
    const bool decoded = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
    // close() must run either way: it finishes the image or releases the loader's work.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (!decoded || !closed) return nullptr;
    return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace vortak::shell
