#include "fixture_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vortak::test {
namespace {

TEST(GeneratedTable, HoldsEveryFixtureFileUnderItsKey) {
    const auto& table = fixture_assets();
    const auto files = fixture_files();
    ASSERT_EQ(table.entries.size(), files.size());
    for (const auto& [key, bytes] : files) {
        const assets::AssetEntry* entry = table.find(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->key, key);
        EXPECT_EQ(entry->original_size, bytes.size()) << key;
        EXPECT_FALSE(entry->brotli.empty()) << key;
    }
}

TEST(GeneratedTable, LookupIsExactAndCaseSensitive) {
    const auto& table = fixture_assets();
    const std::string_view absent[] = {
        "/APP.JS",
        "/App.js",
        "/app.j",    // a prefix of a key
        "/app.jsx",  // a key is a prefix of it
        "/docs",     // a prefix of /docs/index.html
        "/docs/index.htm",
        "/docs/",
        "app.js",  // without the leading slash
        "/app.js/",
        std::string_view("/app.js\0", 8),  // the full key compared, not up to a NUL
        "",
        "/",
        "/docs/%D0%BF%D0%BB%D0%B0%D0%BD%201.txt",  // keys are not encoded
    };
    for (const auto key : absent) EXPECT_EQ(table.find(key), nullptr) << key;
}

TEST(GeneratedTable, WithoutFilesOfItsOwnFindsNothingElse) {
    const auto& table = pageless_assets();
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_NE(table.find("/style.css"), nullptr);
    EXPECT_EQ(table.find("/index.html"), nullptr);
    EXPECT_EQ(table.find("/app.js"), nullptr);
}

TEST(GeneratedTable, OfAnEmptyDirectoryIsEmpty) {
    const auto& table = empty_assets();
    EXPECT_TRUE(table.entries.empty());
    for (const std::string_view key : {"", "/", "/index.html"}) EXPECT_EQ(table.find(key), nullptr) << key;
}

}  // namespace
}  // namespace vortak::test
