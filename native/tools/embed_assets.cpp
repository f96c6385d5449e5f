// embed_assets <directory> <output.cpp> <qualified-function-name>
//
// Build step: compresses every file under <directory> with Brotli, records
// the CSP hash sources of each HTML file's inline scripts, and writes the C++
// source of an asset table whose function <qualified-function-name> returns
// it. The output is rewritten only when its content changes, so the build can
// run this step every time (the build output's file names are content hashes
// and change from one document build to the next) without recompiling.

#include "brotli_compress.hpp"
#include "csp_hash.hpp"
#include "inline_scripts.hpp"
#include "table_source.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vortak::tools::EmbeddedFile;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::string> read_if_exists(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    return read_file(path);
}

bool is_html(const fs::path& path) {
    return path.extension() == ".html";
}

std::vector<EmbeddedFile> collect(const fs::path& root) {
    if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a directory");
    std::vector<EmbeddedFile> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        const std::string data = read_file(item.path());
        EmbeddedFile file;
        // Not "/" + string: GCC 12 warns falsely (-Wrestrict) on that at -O3.
        file.key = '/';
        file.key += item.path().lexically_relative(root).generic_string();
        file.brotli = vortak::tools::brotli_compress(data);
        file.original_size = data.size();
        if (is_html(item.path())) {
            for (const auto script : vortak::tools::inline_scripts(data)) {
                file.script_hashes.push_back(vortak::tools::sha256_source(script));
            }
            // A page without inline scripts still gets one hash source, the
            // empty script's: once a policy lists a hash source, browsers stop
            // honouring its 'unsafe-inline', so script markup that finds its
            // way into the page does not run.
            if (file.script_hashes.empty()) file.script_hashes.push_back(vortak::tools::sha256_source(""));
        }
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return files;
}

void write_if_changed(const fs::path& path, const std::string& content) {
    if (read_if_exists(path) == content) return;
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_assets <directory> <output.cpp> <qualified-function-name>\n";
        return 2;
    }
    try {
        const auto files = collect(argv[1]);
        write_if_changed(argv[2], vortak::tools::table_source(files, argv[3]));
    } catch (const std::exception& e) {
        std::cerr << "embed_assets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
