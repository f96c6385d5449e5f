#pragma once
// The seeded hash behind the asset table's perfect-hash lookup. The generator
// (tools/embed_assets) and every generated table use this one definition, so
// a key is looked up in exactly the slot the generator placed it in.

#include <cstdint>
#include <string_view>

namespace vortak::assets {

constexpr std::uint64_t key_hash(std::string_view key, std::uint64_t seed) noexcept {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    // FNV's low bits are weakly mixed, and the table takes the hash modulo a
    // small size: finish with splitmix64's avalanche.
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

}  // namespace vortak::assets
