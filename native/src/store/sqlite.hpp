#pragma once
// A small RAII layer over SQLite's C API: a connection that owns its prepared
// statements (prepared once per text, reset after each use) and a statement
// whose parameters are always bound, never pasted into the SQL.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vortak::store {

// A SQLite failure: its extended result code and the connection's message.
struct SqliteError {
    int code = SQLITE_OK;
    int system_errno = 0;
    std::string message;
    int primary() const { return code & 0xff; }
};

class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, like SQLite's.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, double number);
    Statement& bind(int index, std::int64_t number);
    Statement& bind_null(int index);

    // Steps once: true while a row is there, false when done. A failure
    // leaves the statement reset and is kept for error().
    bool step();
    // Steps to the end; false on a failure.
    bool run();
    // Clears the bindings and rewinds, ready for the next use.
    void reset();

    std::string_view text(int column) const;
    double real(int column) const;
    std::int64_t integer(int column) const;
    bool is_null(int column) const;

    // The failure of the last step, if it failed.
    const std::optional<SqliteError>& error() const { return error_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::optional<SqliteError> error_;
};

class Database {
public:
    // Opens (and with `create`, creates) the file; nullptr and the error on failure.
    static std::unique_ptr<Database> open(const std::string& path, bool create, SqliteError& error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs SQL without parameters (schema, pragmas, transaction control).
    std::optional<SqliteError> exec(const char* sql);
    // The statement for `sql`, prepared at its first use and kept; already
    // reset. nullptr when it does not prepare (see last_error()).
    Statement* prepared(const char* sql);

    SqliteError last_error() const;
    sqlite3* handle() const { return db_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    // Keyed by the SQL text's address: every statement is a literal.
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN IMMEDIATE: takes the write lock now, so a busy store is seen before any work.
    std::optional<SqliteError> begin();
    std::optional<SqliteError> commit();

private:
    Database& db_;
    bool open_ = false;
};

}  // namespace vortak::store
