/*
 * Checks that build_perfect_hash maps each key to its own index and builds the same table each
 * time.
 */
#include "perfect_hash.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortak::tools {
namespace {

std::vector<std::string> asset_like_keys(std::size_t count) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/chunk-" + std::to_string(i) + ".js");
    return keys;
}

TEST(PerfectHash, GivesEveryKeyItsOwnSlot) {
    // Counts run from zero and one key up to a thousand. The table may have more slots than keys,
    // and lookup must return each key's position in the input list.
    for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 64u, 1000u}) {
        const auto keys = asset_like_keys(count);
        const PerfectHash hash = build_perfect_hash(keys);
        EXPECT_GE(hash.slots.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(hash.lookup(keys[i]), static_cast<long long>(i)) << count << ' ' << keys[i];
        }
    }
}

// Equal inputs must yield an identical bucket_seed, identical displacements and identical slots.
TEST(PerfectHash, IsDeterministic) {
    const auto keys = asset_like_keys(50);
    const PerfectHash a = build_perfect_hash(keys);
    const PerfectHash b = build_perfect_hash(keys);
    EXPECT_EQ(a.bucket_seed, b.bucket_seed);
    EXPECT_EQ(a.displacements, b.displacements);
    EXPECT_EQ(a.slots, b.slots);
}

}  // namespace
}  // namespace vortak::tools
