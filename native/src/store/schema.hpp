#pragma once
// The store's schema and how a file is brought up to it. The schema's version
// is PRAGMA user_version; each migration takes a file from one version to the
// next inside one transaction together with the new user_version, so a crash
// leaves the file at the old version or the new one, never between.

#include "store/sqlite.hpp"

#include <optional>
#include <span>

namespace vortak::store {

struct Migration {
    int from;         // the user_version it applies to
    const char* sql;  // the statements that make version from + 1
};

// Every migration in order; the last one's from + 1 is the version this
// program writes.
std::span<const Migration> migrations();
int current_schema_version();

// The file's user_version.
std::optional<int> schema_version(Database& db, SqliteError& error);

// Runs the migrations from the file's version up to `target` (by default the
// current one); each in its own transaction. A file at a newer version than
// the target is left alone.
std::optional<SqliteError> migrate(Database& db, std::span<const Migration> steps, int target);
std::optional<SqliteError> migrate(Database& db);

}  // namespace vortak::store
