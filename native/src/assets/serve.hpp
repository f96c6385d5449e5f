#pragma once
// Answers one request for the document from an asset table.

#include "assets/asset_table.hpp"

#include <string>
#include <string_view>

namespace vortak::assets {

struct AssetResponse {
    int status = 200;
    std::string content_type;  // "text/html", …; "text/plain; charset=utf-8" with status 500
    std::string csp;           // Content-Security-Policy header value; empty: no header (non-HTML)
    std::string body;          // decompressed bytes, or the error text with status 500
};

// `target` is the request's path, possibly followed by "?query" and/or
// "#fragment" and still percent-encoded (for example "/favicon.svg?v=2").
AssetResponse serve_asset(const AssetTable& table, std::string_view target);

}  // namespace vortak::assets
