#pragma once
// The hashes behind the asset table's perfect-hash lookup. The generator
// (tools/embed_assets) and every generated table use these definitions, so a
// key is looked up in exactly the slot the generator placed it in:
//   h      = key_hash(key, bucket_seed)
//   bucket = h % bucket_count
//   slot   = displaced_hash(h, displacement[bucket]) % slot_count
// The key's bytes are read once per lookup.

#include <cstdint>
#include <string_view>

namespace vortak::assets {

// splitmix64's finaliser: the tables take hashes modulo small sizes, and
// FNV's low bits alone are weakly mixed.
constexpr std::uint64_t mix_hash(std::uint64_t h) noexcept {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

constexpr std::uint64_t key_hash(std::string_view key, std::uint64_t seed) noexcept {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return mix_hash(h);
}

constexpr std::uint64_t displaced_hash(std::uint64_t hash, std::uint64_t displacement) noexcept {
    return mix_hash(hash ^ (displacement * 0xd6e8feb86659fd93ULL));
}

}  // namespace vortak::assets
