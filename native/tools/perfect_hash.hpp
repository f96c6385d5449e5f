#pragma once
// Builds the perfect hash (hash and displace) that the generated asset table
// looks keys up with:
//   h      = key_hash(key, bucket_seed)
//   bucket = h % displacements.size()
//   slot   = displaced_hash(h, displacements[bucket]) % slots.size()
//   slots[slot] is the key's index + 1, or 0 for a slot that holds no key.
// Every key gets its own slot, so a lookup is two hashes and one comparison.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vortak::tools {

struct PerfectHash {
    std::uint64_t bucket_seed = 0;
    std::vector<std::uint64_t> displacements;
    std::vector<std::uint32_t> slots;

    // The index of `key`'s slot's entry, or -1 for an empty slot (the caller
    // still compares the key, as this is any string's slot).
    long long lookup(std::string_view key) const;
};

// `keys` must be distinct. Deterministic: the same keys give the same tables,
// so an unchanged build output regenerates an identical source.
PerfectHash build_perfect_hash(std::span<const std::string> keys);

}  // namespace vortak::tools
