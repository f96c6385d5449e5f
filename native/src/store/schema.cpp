#include "store/schema.hpp"

#include <array>
#include <string>

namespace vortak::store {

namespace {

// A later change of the schema is one more entry; an entry once released
// never changes, since files out there were made by it.
constexpr std::array kMigrations{
    Migration{0,
              "CREATE TABLE tasks(id TEXT PRIMARY KEY, position REAL NOT NULL, body TEXT NOT NULL);"
              "CREATE INDEX tasks_by_position ON tasks(position);"
              "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
              "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"},
    // A value that is a long list (the chat history) as one row per item, so
    // a line added writes one row instead of the whole list.
    Migration{1,
              "CREATE TABLE list_items(key TEXT NOT NULL, seq INTEGER NOT NULL, item TEXT NOT NULL,"
              " PRIMARY KEY(key, seq)) WITHOUT ROWID;"},
};

}  // namespace

std::span<const Migration> migrations() {
    return kMigrations;
}

int current_schema_version() {
    return kMigrations.back().from + 1;
}

std::optional<int> schema_version(Database& db, SqliteError& error) {
    auto* st = db.prepared("PRAGMA user_version");
    if (!st) {
        error = db.last_error();
        return std::nullopt;
    }
    if (!st->step()) {
        error = st->error() ? *st->error() : db.last_error();
        return std::nullopt;
    }
    int version = static_cast<int>(st->integer(0));
    st->reset();
    return version;
}

std::optional<SqliteError> migrate(Database& db, std::span<const Migration> steps, int target) {
    for (const auto& step : steps) {
        if (step.from + 1 > target) break;
        SqliteError error;
        auto version = schema_version(db, error);
        if (!version) return error;
        if (*version != step.from) continue;
        Transaction tx(db);
        if (auto e = tx.begin()) return e;
        if (auto e = db.exec(step.sql)) return e;
        // PRAGMA takes no bound parameters; the number is ours, never outside input.
        std::string bump = "PRAGMA user_version = " + std::to_string(step.from + 1);
        if (auto e = db.exec(bump.c_str())) return e;
        if (auto e = tx.commit()) return e;
    }
    return std::nullopt;
}

std::optional<SqliteError> migrate(Database& db) {
    return migrate(db, migrations(), current_schema_version());
}

}  // namespace vortak::store
