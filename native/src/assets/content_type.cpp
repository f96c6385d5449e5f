/*
 * Maps an asset key to a MIME type by comparing the extension of its last path segment with a
 * fixed table, falling back to application/octet-stream.
 */
#include "assets/content_type.hpp"

#include <array>
#include <utility>

namespace vortak::assets {

std::string_view content_type_for(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".json", "application/json"},
        {".txt", "text/plain"},
    }};
    // The extension belongs to the last segment: "/a.b/c" has none.
    const std::size_t slash = key.rfind('/');
    const std::size_t dot = key.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        // substr(dot) keeps the dot and rfind takes the last one, so "/app.min.js" yields ".js";
        // the whole suffix must match, so ".map" falls through to the fallback.
        const std::string_view extension = key.substr(dot);
        for (const auto& [ext, type] : kTypes) {
            if (ext == extension) return type;
        }
    }
    return "application/octet-stream";
}

}  // namespace vortak::assets
