#pragma once
// The document's files, Brotli-compressed and built into the program. The
// table is generated at build time (tools/embed_assets) and never changes.

#include <cstddef>
#include <span>
#include <string_view>

namespace vortak::assets {

struct AssetEntry {
    std::string_view key;                             // "/index.html", "/assets/index-….js", …
    std::span<const unsigned char> brotli;            // the file, compressed
    std::span<const std::string_view> script_hashes;  // "'sha256-…'" sources of an HTML file's inline scripts
    std::size_t original_size = 0;                    // the file's size, so it decompresses in one call
};

struct AssetTable {
    std::span<const AssetEntry> entries;
    // Exact, case-sensitive, constant-time lookup; nullptr when absent.
    const AssetEntry* (*find)(std::string_view key);
};

// The document embedded in this program (generated from the document's build output).
const AssetTable& embedded_assets();

}  // namespace vortak::assets
