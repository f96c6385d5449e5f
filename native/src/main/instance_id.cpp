#include "main/instance_id.hpp"

#include <cstdint>
#include <cstdio>

namespace vortak {

namespace {

// FNV-1a: stable across builds and machines, unlike std::hash, so two
// different builds of the program still find each other on one store.
std::uint64_t path_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// "a/./b/" and "a/b" are one folder.
std::filesystem::path normal(const std::filesystem::path& folder) {
    std::filesystem::path path = folder.lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

}  // namespace

std::string application_id(std::string_view base_id, const std::filesystem::path& data_folder,
                           const std::filesystem::path& usual_folder) {
    const std::filesystem::path folder = normal(data_folder);
    std::string id(base_id);
    if (folder == normal(usual_folder)) return id;
    // An element of a bus name must not start with a digit: hence the letter.
    // 48 bits keep the name short and two stores of one user apart.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".s%012llx",
                  static_cast<unsigned long long>(path_hash(folder.native()) & 0xffffffffffffu));
    return id + suffix;
}

}  // namespace vortak
