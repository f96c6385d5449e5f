#pragma once
// The tables generated from this directory's fixtures, and the fixture files
// as they are on disk, to compare against.

#include "assets/asset_table.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace vortak::test {

// fixture/: a page with an inline script, a script, a stylesheet, an icon,
// another page, a nested directory with its own page, a binary file.
const assets::AssetTable& fixture_assets();

// fixture_without_page/: one stylesheet and no /index.html.
const assets::AssetTable& pageless_assets();

// An empty directory.
const assets::AssetTable& empty_assets();

// Every file under fixture/, by key ("/" + relative path), with its bytes.
inline std::map<std::string, std::string> fixture_files() {
    namespace fs = std::filesystem;
    const fs::path root = VORTAK_FIXTURE_DIR;
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        files["/" + item.path().lexically_relative(root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

}  // namespace vortak::test
