// Serving the document on any request target: decoding, lookup and answer
// must never crash, and every answer is either an asset or the error page.

#include "assets/request_path.hpp"
#include "assets/serve.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace vortak::fuzz {
const assets::AssetTable& fixture_assets();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const std::string path = vortak::assets::request_path(target);
    const auto& table = vortak::fuzz::fixture_assets();
    if (const auto* entry = table.find(path); entry && entry->key != path) std::abort();

    const auto response = vortak::assets::serve_asset(table, target);
    if (response.status != 200 && response.status != 500) std::abort();
    if (response.content_type.empty()) std::abort();
    return 0;
}
