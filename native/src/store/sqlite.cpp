/*
 * Wraps SQLite's C calls in three owners. Database opens a connection with extended result codes,
 * runs plain SQL through exec and keeps one Statement per SQL literal. Statement binds parameters,
 * steps rows and keeps a failed step's error until reset or run clears it. Transaction pairs BEGIN
 * IMMEDIATE with COMMIT, and its destructor rolls back a transaction that began but did not
 * commit. Each failure becomes a SqliteError through error_of, which takes the connection's
 * message and errno when there is a connection, and otherwise SQLite's generic text for the code.
 */
#include "store/sqlite.hpp"

#include <limits>
#include <utility>

namespace vortak::store {

namespace {

SqliteError error_of(sqlite3* db, int code) {
    SqliteError e;
    e.code = code;
    if (db) {
        e.system_errno = sqlite3_system_errno(db);
        e.message = sqlite3_errmsg(db);
    } else {
        e.message = sqlite3_errstr(code);
    }
    return e;
}

int length_of(std::string_view text) {
    // Texts beyond 2 GiB are refused by SQLite anyway; -1 would read to a NUL.
    return text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(text.size());
}

}  // namespace

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so the view may point
    // into a temporary.
    sqlite3_bind_text(stmt_, index, text.data(), length_of(text), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, double number) {
    sqlite3_bind_double(stmt_, index, number);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    sqlite3_bind_int64(stmt_, index, number);
    return *this;
}

Statement& Statement::bind_null(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        // After a failure the statement is rewound so the cached statement can be stepped again
        // from the start. The error stays in error_ until reset() or run() clears it.
        error_ = error_of(db_, sqlite3_extended_errcode(db_));
        sqlite3_reset(stmt_);
    }
    return false;
}

bool Statement::run() {
    // The error is cleared first so that a failure left by an earlier step is not reported as this
    // run's result.
    error_.reset();
    while (step()) {
    }
    return !error_;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Without clear_bindings, a parameter the next caller leaves unbound would keep this call's
    // value; with it, that parameter reads as NULL.
    sqlite3_clear_bindings(stmt_);
    error_.reset();
}

std::string_view Statement::text(int column) const {
    // A NULL column gives a null pointer and so an empty view. The view stays valid only until the
    // next step, reset or finalize of this statement.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::unique_ptr<Database> Database::open(const std::string& path, bool create, SqliteError& error) {
    sqlite3* db = nullptr;
    // NOMUTEX means the connection does no locking of its own, so only one thread may use it at a
    // time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails. The message is read from that
        // handle before it is closed, and closing a null handle does nothing.
        error = error_of(db, rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() {
    // The cached statements are finalized before the connection closes.
    statements_.clear();
    sqlite3_close_v2(db_);
}

std::optional<SqliteError> Database::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return error_of(db_, sqlite3_extended_errcode(db_));
    return std::nullopt;
}

Statement* Database::prepared(const char* sql) {
    // The key is the pointer, not the text, so equal SQL at a different address is prepared again.
    // A cached statement is rewound and its bindings cleared before it is handed out.
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        found->second->reset();
        return found->second.get();
    }
    sqlite3_stmt* stmt = nullptr;
    // On failure nothing is cached, so the next call tries to prepare again; last_error() gives
    // the reason.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) return nullptr;
    auto& slot = statements_[sql];
    slot = std::make_unique<Statement>(db_, stmt);
    return slot.get();
}

SqliteError Database::last_error() const {
    return error_of(db_, sqlite3_extended_errcode(db_));
}

Transaction::~Transaction() {
    // open_ is true only between a successful begin and a successful commit. A ROLLBACK that fails
    // here is not reported.
    if (open_) db_.exec("ROLLBACK");
}

std::optional<SqliteError> Transaction::begin() {
    auto e = db_.exec("BEGIN IMMEDIATE");
    open_ = !e;
    return e;
}

std::optional<SqliteError> Transaction::commit() {
    auto e = db_.exec("COMMIT");
    // A failed COMMIT leaves open_ set, so the destructor still rolls back.
    if (!e) open_ = false;
    return e;
}

}  // namespace vortak::store
