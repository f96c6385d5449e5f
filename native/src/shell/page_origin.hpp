#pragma once
// Whether the page in the view is the program's own document: only that page
// may call into the program or hear its events. Should the view ever show
// another origin (a followed link, a redirect), that page gets neither.

#include <webkit2/webkit2.h>

#include <string_view>

namespace vortak::shell {

// True when `uri` lies in `origin` ("vortak://localhost" covers
// "vortak://localhost/index.html", not "vortak://localhost.evil/").
constexpr bool in_origin(std::string_view uri, std::string_view origin) noexcept {
    if (!uri.starts_with(origin)) return false;
    if (uri.size() == origin.size()) return true;
    const char next = uri[origin.size()];
    return next == '/' || next == '?' || next == '#';
}

inline bool shows_origin(WebKitWebView* view, std::string_view origin) noexcept {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && in_origin(uri, origin);
}

static_assert(in_origin("vortak://localhost/index.html", "vortak://localhost"));
static_assert(in_origin("vortak://localhost", "vortak://localhost"));
static_assert(!in_origin("vortak://localhost.example/", "vortak://localhost"));
static_assert(!in_origin("vortak://localhost:8080/", "vortak://localhost"));
static_assert(!in_origin("http://127.0.0.1:5173/", "vortak://localhost"));

}  // namespace vortak::shell
