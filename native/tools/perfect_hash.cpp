/*
 * build_perfect_hash searches slot counts from n + n/4 upward and, for each count, bucket seeds 0
 * to 63, calling try_build until one fits every key. try_build hashes the keys into n/2 buckets
 * and places the largest buckets first. Each bucket gets the first displacement that sends all its
 * keys to free, distinct slots. lookup repeats the same two hashes, so it relies on the fields
 * keeping exactly what try_build stored.
 */
#include "perfect_hash.hpp"

#include "assets/key_hash.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace vortak::tools {
namespace {

using assets::displaced_hash;
using assets::key_hash;

// Tries to place every bucket, largest first, each with the first
// displacement seed that sends all its keys to distinct free slots.
std::optional<PerfectHash> try_build(std::span<const std::string> keys, std::uint64_t bucket_seed,
                                     std::size_t bucket_count, std::size_t slot_count) {
    std::vector<std::uint64_t> hashes(keys.size());
    std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        hashes[i] = key_hash(keys[i], bucket_seed);
        buckets[hashes[i] % bucket_count].push_back(i);
    }
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal-sized buckets in index order, so the same keys always give the same
    // tables.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    PerfectHash result;
    result.bucket_seed = bucket_seed;
    result.displacements.assign(bucket_count, 0);
    result.slots.assign(slot_count, 0);
    constexpr std::uint64_t kMaxDisplacementTries = 1u << 16;
    std::vector<std::size_t> chosen;
    for (const std::size_t b : order) {
        const auto& bucket = buckets[b];
        // Buckets are sorted largest first, so the first empty one means all the rest are empty.
        // Their displacement stays 0.
        if (bucket.empty()) break;
        bool placed = false;
        for (std::uint64_t d = 1; d <= kMaxDisplacementTries && !placed; ++d) {
            chosen.clear();
            placed = true;
            for (const std::uint32_t i : bucket) {
                const std::size_t slot = displaced_hash(hashes[i], d) % slot_count;
                // Slots are written only after the whole bucket fits, so `chosen` is what catches
                // two keys of this bucket landing on the same slot.
                if (result.slots[slot] != 0 || std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) {
                    placed = false;
                    break;
                }
                chosen.push_back(slot);
            }
            if (placed) {
                result.displacements[b] = d;
                // Storing index + 1 leaves 0 free to mean an empty slot, which lookup turns into
                // -1.
                for (std::size_t k = 0; k < bucket.size(); ++k) result.slots[chosen[k]] = bucket[k] + 1;
            }
        }
        if (!placed) return std::nullopt;
    }
    return result;
}

}  // namespace

long long PerfectHash::lookup(std::string_view key) const {
    const std::uint64_t h = key_hash(key, bucket_seed);
    const std::uint64_t d = displacements[h % displacements.size()];
    return static_cast<long long>(slots[displaced_hash(h, d) % slots.size()]) - 1;
}

PerfectHash build_perfect_hash(std::span<const std::string> keys) {
    const std::size_t n = keys.size();
    // For n = 10 there are 5 buckets, and the slot count tries 12, 15, 18 and so on up to 48. For
    // n = 0 there is one bucket and one slot, and try_build succeeds at once.
    const std::size_t bucket_count = std::max<std::size_t>(1, n / 2);
    // A quarter of spare slots keeps the search short; grow if a size fails.
    for (std::size_t slot_count = std::max<std::size_t>(1, n + n / 4); slot_count <= 4 * n + 8;
         slot_count += n / 4 + 1) {
        for (std::uint64_t seed = 0; seed < 64; ++seed) {
            if (auto built = try_build(keys, seed, bucket_count, slot_count)) return std::move(*built);
        }
    }
    // Reached only after every slot count and all 64 seeds have failed.
    throw std::runtime_error("no perfect hash found for the asset keys");
}

}  // namespace vortak::tools
