/*
 * Checks that content_type_for picks a MIME type from the extension of a key's last path segment,
 * falling back to application/octet-stream.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace vortak::assets {
namespace {

TEST(ContentType, FollowsTheKeysExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-DJQLLSx0.js", "text/javascript"},
        {"/assets/index-Dbg7IPbg.css", "text/css"},
        {"/favicon.svg", "image/svg+xml"},
        {"/assets/orbitron-latin-400-normal.woff2", "font/woff2"},
        {"/assets/orbitron-latin-400-normal.woff", "font/woff"},
        {"/f.ttf", "font/ttf"},
        {"/icon.png", "image/png"},
        {"/favicon.ico", "image/x-icon"},
        {"/manifest.json", "application/json"},
        {"/robots.txt", "text/plain"},
        {"/blob.bin", "application/octet-stream"},
        {"/noextension", "application/octet-stream"},
        {"/dir.js/file", "application/octet-stream"},  // the dot is in a directory's name
        {"/INDEX.HTML", "application/octet-stream"},
        {"/app.js.map", "application/octet-stream"},
    };
    // As the cases show, the match is case-sensitive and only the final extension counts, so
    // "/INDEX.HTML" and "/app.js.map" both fall back. Each failure is tagged with its key.
    for (const auto& [key, type] : cases) EXPECT_EQ(content_type_for(key), type) << key;
}

}  // namespace
}  // namespace vortak::assets
