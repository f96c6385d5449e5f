#include "assets/serve.hpp"

#include "assets/brotli_decode.hpp"
#include "assets/content_type.hpp"
#include "assets/policy_header.hpp"
#include "assets/request_path.hpp"

#include <array>

namespace vortak::assets {
namespace {

constexpr std::string_view kPage = "/index.html";

AssetResponse failure(std::string text) {
    return {.status = 500, .content_type = "text/plain; charset=utf-8", .csp = {}, .body = std::move(text)};
}

// The fallbacks in order: the path itself, path + ".html", path +
// "/index.html", then the page, so that every path naming no asset (a
// client-side route such as /kanban) gets the single-page document.
const AssetEntry* resolve(const AssetTable& table, const std::string& path) {
    if (path.empty()) return table.find(kPage);
    const std::array<std::string, 3> candidates{path, path + ".html", path + "/index.html"};
    for (const auto& key : candidates) {
        if (const AssetEntry* entry = table.find(key)) return entry;
    }
    return table.find(kPage);
}

}  // namespace

AssetResponse serve_asset(const AssetTable& table, std::string_view target) {
    const std::string path = request_path(target);
    const AssetEntry* entry = resolve(table, path);
    if (entry == nullptr) {
        return failure("No asset matches \"" + path + "\" and the document has no " + std::string(kPage) + ".");
    }
    auto body = decompress(*entry);
    if (!body) {
        return failure("Cannot decompress " + std::string(entry->key) + ": " + body.error().message() + ".");
    }
    AssetResponse response;
    response.content_type = content_type_for(entry->key);
    if (entry->key.ends_with(".html")) response.csp = policy_header(entry->script_hashes);
    response.body = std::move(*body);
    return response;
}

}  // namespace vortak::assets
