#pragma once
// The window's 32 x 32 RGBA icon, built into the program.

#include "shell/gobject_ptr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <span>

namespace vortak::shell {

// The PNG file's bytes (generated at build time from icons/32x32.png).
std::span<const unsigned char> window_icon_png();

// Decodes the built-in icon; null if the bytes do not decode.
GObjectPtr<GdkPixbuf> load_window_icon();

}  // namespace vortak::shell
