// The store's schema: each migration from its version to the next, a failed
// migration leaving the file as it was, and a file written by a newer
// program opened read-only.

#include "store/schema.hpp"
#include "store/sqlite.hpp"
#include "support/store_fixture.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vortak::store {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

using StoreSchema = test::StoreFolder;

// Lists every object in the file as "type name", such as "table tasks", leaving out SQLite's
// internal ones, so a case can compare the whole schema as a set.
std::set<std::string> schema_objects(Database& db) {
    std::set<std::string> names;
    auto* st = db.prepared("SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'");
    while (st->step()) names.emplace(st->text(0));
    return names;
}

// Opens the file through the store's wrapper. When that fails it records a test failure with
// SQLite's message and still returns the null result.
std::unique_ptr<Database> open_file(const fs::path& file) {
    SqliteError error;
    auto db = Database::open(file.string(), true, error);
    EXPECT_TRUE(db) << error.message;
    return db;
}

// One migration step: the file is brought to `to` - 1, seeded, then migrated to `to`, and the
// seeded rows must still be there.
struct MigrationCase {
    int to;
    std::set<std::string> objects;  // what the schema holds at `to`
    const char* seed;               // rows written at the version before, which must survive
    const char* survivor;           // a query answering 1 when they did
};

// Must hold one case per migration, in order, with the last one at the current version; the first
// case seeds nothing and expects an empty tasks table.
const MigrationCase kMigrationCases[] = {
    {1, {"table tasks", "index tasks_by_position", "table kv", "table meta"}, "", "SELECT count(*) = 0 FROM tasks"},
    {2,
     {"table tasks", "index tasks_by_position", "table kv", "table meta", "table list_items"},
     "INSERT INTO tasks VALUES('a', 1, '{\"id\":\"a\"}');"
     "INSERT INTO kv VALUES('vortak7_chat_messages', '[{\"id\":\"m1\"}]')",
     "SELECT (SELECT body FROM tasks) = '{\"id\":\"a\"}'"
     " AND (SELECT value FROM kv) = '[{\"id\":\"m1\"}]' AND (SELECT count(*) FROM list_items) = 0"},
};

TEST_F(StoreSchema, EveryMigrationTakesItsVersionToTheNext) {
    // Every migration the program has is covered by a case here.
    ASSERT_EQ(std::size(kMigrationCases), migrations().size());
    ASSERT_EQ(current_schema_version(), kMigrationCases[std::size(kMigrationCases) - 1].to);
    for (const auto& c : kMigrationCases) {
        SCOPED_TRACE("to version " + std::to_string(c.to));
        fs::create_directories(data_);
        auto file = data_ / ("v" + std::to_string(c.to) + ".sqlite3");
        auto db = open_file(file);
        // migrate answers with an error only when it fails, so ASSERT_FALSE expects none.
        ASSERT_FALSE(migrate(*db, migrations(), c.to - 1));
        // An empty seed string means there is nothing to insert.
        if (*c.seed) {
            ASSERT_FALSE(db->exec(c.seed));
        }
        ASSERT_FALSE(migrate(*db, migrations(), c.to));
        SqliteError error;
        EXPECT_EQ(schema_version(*db, error), c.to);
        EXPECT_EQ(schema_objects(*db), c.objects);
        auto* survivor = db->prepared(c.survivor);
        ASSERT_TRUE(survivor && survivor->step());
        EXPECT_EQ(survivor->integer(0), 1);
        // Run again, nothing changes.
        ASSERT_FALSE(migrate(*db));
        EXPECT_EQ(schema_version(*db, error), current_schema_version());
    }
}

// The second step fails on its last statement, after creating a table and inserting a row. The
// file must then still report version 1 with neither the table nor the row, so a step's statements
// and its version bump commit together or not at all.
TEST_F(StoreSchema, AFailedMigrationLeavesTheFileAtItsVersion) {
    const Migration steps[] = {
        migrations()[0],
        {1, "CREATE TABLE added(x INTEGER); INSERT INTO kv(key, value) VALUES('k', 'v'); NOT SQL AT ALL"},
    };
    fs::create_directories(data_);
    auto db = open_file(data_ / "failing.sqlite3");
    ASSERT_TRUE(migrate(*db, steps, 2).has_value());
    SqliteError error;
    EXPECT_EQ(schema_version(*db, error), 1);
    EXPECT_EQ(schema_objects(*db).count("table added"), 0u);
    auto* kv = db->prepared("SELECT count(*) FROM kv");
    ASSERT_TRUE(kv && kv->step());
    EXPECT_EQ(kv->integer(0), 0);
}

// A file whose version is above the current one is opened read-only. Reads and export work, while
// apply, import_text and move_local are refused, and the file's version and rows are left as they
// were.
TEST_F(StoreSchema, AStoreOfANewerProgramIsReadButNeverWritten) {
    {
        auto store = make_store();
        ASSERT_TRUE(
            store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("a")}},
                                     json::object{{"op", "set"}, {"key", "vortak7_theme"}, {"value", "light"}}}));
    }
    const auto file = options().file;
    test::set_file_version(file, current_schema_version() + 5);

    auto store = make_store();
    auto state = store->read_all();
    ASSERT_TRUE(state) << state.error().text;
    EXPECT_TRUE(state->read_only);
    EXPECT_EQ(ids(*state), std::vector<std::string>{"a"});
    EXPECT_EQ(state->values.at("vortak7_theme"), "light");

    auto refused = store->apply(json::array{json::object{{"op", "delete_task"}, {"id", "a"}}});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text.find("только для чтения"), std::string::npos);
    EXPECT_FALSE(store->import_text(R"({"tasks": [{"title": "b"}]})", std::chrono::system_clock::now()));
    EXPECT_FALSE(store->move_local(json::array{task("c")}, json::object{}));
    auto exported = store->export_text(std::chrono::system_clock::now());
    EXPECT_TRUE(exported);

    // The store is released before the file's version is read directly, and that version must
    // still be the raised one.
    store.reset();
    EXPECT_EQ(test::file_version(file), current_schema_version() + 5);
    auto again = make_store()->read_all();
    ASSERT_TRUE(again);
    EXPECT_EQ(ids(*again), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace vortak::store
