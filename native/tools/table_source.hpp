#pragma once
// Writes the C++ source of an asset table: the compressed files as constant
// arrays, the perfect-hash lookup, and the function that returns the table.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vortak::tools {

struct EmbeddedFile {
    std::string key;     // "/" + path relative to the root, '/'-separated
    std::string brotli;  // compressed bytes
    std::size_t original_size = 0;
    std::vector<std::string> script_hashes;  // CSP hash sources (HTML files only)
};

// `function_name` is the qualified name of the function to define, e.g.
// "vortak::assets::embedded_assets"; it returns `const AssetTable&`.
// `files` must be sorted by key, keys distinct.
std::string table_source(const std::vector<EmbeddedFile>& files, std::string_view function_name);

}  // namespace vortak::tools
