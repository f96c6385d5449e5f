/*
 * Reads and writes an open store's four tables through prepared statements taken from the
 * Database: tasks by id with a numeric position, kv for whole values, list_items for numbered list
 * entries, and meta. Each method returns an empty optional on success or the SQLite error
 * otherwise, and hands its results back through out-parameters. Placing a task runs put, then
 * place_before or last_place, then insert. The cached last position in last_ is raised by insert
 * and dropped by renumber. A value lives either whole in kv or as rows in list_items, and the
 * readers join list rows into one JSON array text.
 */
#include "store/task_table.hpp"

namespace vortak::store {

namespace {

// Empty when the statement simply ran out of rows, so a step() that found nothing is not reported
// as an error.
std::optional<SqliteError> failure(const Statement& st) {
    return st.error();
}

}  // namespace

// Null when the SQL cannot be prepared; the database's last error is then put in `error` for the
// caller to return.
Statement* TaskTable::statement(const char* sql, std::optional<SqliteError>& error) {
    auto* st = db_.prepared(sql);
    if (!st) error = db_.last_error();
    return st;
}

// Served from last_ once it is known. Otherwise it asks for max(position), which is null on an
// empty table; `out` then stays empty, last_ stays unset, and callers start at 1.0.
std::optional<SqliteError> TaskTable::last_place(std::optional<double>& out) {
    std::optional<SqliteError> error;
    if (last_) {
        out = last_;
        return std::nullopt;
    }
    auto* st = statement("SELECT max(position) FROM tasks", error);
    if (!st) return error;
    out.reset();
    if (st->step() && !st->is_null(0)) out = st->real(0);
    if (st->error()) return failure(*st);
    st->reset();
    last_ = out;
    return std::nullopt;
}

// The place for a new task right before `id`; nothing when `id` is absent.
std::optional<SqliteError> TaskTable::place_before(std::string_view id, std::optional<double>& out) {
    out.reset();
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<SqliteError> error;
        auto* st = statement("SELECT position FROM tasks WHERE id = ?", error);
        if (!st) return error;
        st->bind(1, id);
        // No row for `id`: this returns with `out` empty and no error, so put places the task at
        // the end.
        if (!st->step()) return failure(*st);
        double next = st->real(0);
        st->reset();
        auto* prev = statement("SELECT max(position) FROM tasks WHERE position < ?", error);
        if (!prev) return error;
        prev->bind(1, next);
        // With no earlier task, the new one goes a whole step before: next 1 gives place 0.
        double place = next - 1;
        // The midpoint of the gap: neighbours at 2 and 3 give 2.5.
        if (prev->step() && !prev->is_null(0)) place = prev->real(0) + (next - prev->real(0)) / 2;
        if (prev->error()) return failure(*prev);
        // The lower bound the place must exceed; with no earlier task it is next - 2, one step
        // below the chosen next - 1.
        double before = prev->is_null(0) ? next - 2 : prev->real(0);
        prev->reset();
        // This fails only when the gap is so small that the midpoint rounds onto one of its ends
        // in double precision. Every position is then renumbered to 1, 2, 3… and the lookup is
        // repeated with whole-number gaps. If the second try also fails, `out` stays empty and put
        // appends at the end.
        if (place > before && place < next) {
            out = place;
            return std::nullopt;
        }
        if (auto e = renumber()) return e;
    }
    return std::nullopt;
}

// Rewrites positions to their rank 1..n in the same position, rowid order that each() reads, so
// the list order is kept. last_ is dropped because the old maximum no longer holds.
std::optional<SqliteError> TaskTable::renumber() {
    last_.reset();
    return db_.exec(
        "UPDATE tasks SET position = r.n FROM (SELECT id AS rid, row_number() OVER (ORDER BY position, rowid) AS n "
        "FROM tasks) AS r WHERE r.rid = tasks.id");
}

std::optional<SqliteError> TaskTable::insert(std::string_view id, double place, std::string_view body) {
    std::optional<SqliteError> error;
    auto* st = statement("INSERT INTO tasks(id, position, body) VALUES(?, ?, ?)", error);
    if (!st) return error;
    st->bind(1, id).bind(2, place).bind(3, body);
    if (!st->run()) return failure(*st);
    // Only raises a maximum that is already cached; with nothing cached, the next last_place asks
    // the table.
    if (last_ && place > *last_) last_ = place;
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::put(std::string_view id, std::string_view body,
                                          std::optional<std::string_view> before) {
    std::optional<SqliteError> error;
    auto* update = statement("UPDATE tasks SET body = ? WHERE id = ?", error);
    if (!update) return error;
    update->bind(1, body).bind(2, id);
    if (!update->run()) return failure(*update);
    // The update matched an existing id, so the body is replaced where it stands and `before` is
    // ignored.
    if (sqlite3_changes(db_.handle()) > 0) return std::nullopt;
    std::optional<double> place;
    if (before) {
        if (auto e = place_before(*before, place)) return e;
    }
    if (!place) {
        if (auto e = last_place(place)) return e;
        // The end of the list: last place + 1, or 1.0 in an empty table.
        place = place ? *place + 1 : 1.0;
    }
    return insert(id, *place, body);
}

std::optional<SqliteError> TaskTable::append(std::string_view id, std::string_view body, bool& inserted) {
    bool found = false;
    if (auto e = exists(id, found)) return e;
    // Unlike put, an existing id is left untouched and reported through `inserted` = false.
    inserted = !found;
    if (found) return std::nullopt;
    std::optional<double> place;
    if (auto e = last_place(place)) return e;
    return insert(id, place ? *place + 1 : 1.0, body);
}

std::optional<SqliteError> TaskTable::remove(std::string_view id) {
    std::optional<SqliteError> error;
    auto* st = statement("DELETE FROM tasks WHERE id = ?", error);
    if (!st) return error;
    st->bind(1, id);
    if (!st->run()) return failure(*st);
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::remove_all() {
    return db_.exec("DELETE FROM tasks");
}

std::optional<SqliteError> TaskTable::exists(std::string_view id, bool& found) {
    std::optional<SqliteError> error;
    auto* st = statement("SELECT 1 FROM tasks WHERE id = ?", error);
    if (!st) return error;
    st->bind(1, id);
    found = st->step();
    if (st->error()) return failure(*st);
    st->reset();
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::each(const std::function<void(std::string_view body)>& row) {
    std::optional<SqliteError> error;
    // rowid breaks ties between equal positions, matching renumber's order.
    auto* st = statement("SELECT body FROM tasks ORDER BY position, rowid", error);
    if (!st) return error;
    while (st->step()) row(st->text(0));
    if (st->error()) return failure(*st);
    st->reset();
    return std::nullopt;
}

// The kv and meta tables share one shape: a text value under a text key.
std::optional<SqliteError> TaskTable::upsert(const char* sql, std::string_view key, std::string_view value) {
    std::optional<SqliteError> error;
    auto* st = statement(sql, error);
    if (!st) return error;
    st->bind(1, key).bind(2, value);
    if (!st->run()) return failure(*st);
    return std::nullopt;
}

// `out` is cleared first, so a missing key reads as empty; only the first row is taken.
std::optional<SqliteError> TaskTable::read_one(const char* sql, std::string_view key, std::optional<std::string>& out) {
    std::optional<SqliteError> error;
    auto* st = statement(sql, error);
    if (!st) return error;
    st->bind(1, key);
    out.reset();
    if (st->step()) out = std::string(st->text(0));
    if (st->error()) return failure(*st);
    st->reset();
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::run_for_key(const char* sql, std::string_view key) {
    std::optional<SqliteError> error;
    auto* st = statement(sql, error);
    if (!st) return error;
    st->bind(1, key);
    if (!st->run()) return failure(*st);
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::set_value(std::string_view key, std::string_view value) {
    // The key's list rows go first, so a key is never held both whole and as a list.
    if (auto e = run_for_key("DELETE FROM list_items WHERE key = ?", key)) return e;
    return upsert("INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", key,
                  value);
}

std::optional<SqliteError> TaskTable::remove_value(std::string_view key) {
    if (auto e = run_for_key("DELETE FROM list_items WHERE key = ?", key)) return e;
    return run_for_key("DELETE FROM kv WHERE key = ?", key);
}

std::optional<SqliteError> TaskTable::whole_value(std::string_view key, std::optional<std::string>& out) {
    return read_one("SELECT value FROM kv WHERE key = ?", key, out);
}

// Joins the key's items in seq order without parsing them: items 1 and 2 give "[1,2]". `out` stays
// empty when the key has no items.
std::optional<SqliteError> TaskTable::list_text(std::string_view key, std::optional<std::string>& out) {
    std::optional<SqliteError> error;
    auto* st = statement("SELECT item FROM list_items WHERE key = ? ORDER BY seq", error);
    if (!st) return error;
    st->bind(1, key);
    out.reset();
    while (st->step()) {
        if (out)
            *out += ',';
        else
            out = "[";
        *out += st->text(0);
    }
    if (st->error()) return failure(*st);
    st->reset();
    if (out) *out += "]";
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::value(std::string_view key, std::optional<std::string>& out) {
    if (auto e = whole_value(key, out)) return e;
    // A whole value wins; the list is read only when kv has no row for the key.
    if (out) return std::nullopt;
    return list_text(key, out);
}

// Reports every kv row in key order first, then one joined array per list key, so the two kinds
// are not interleaved by key.
std::optional<SqliteError> TaskTable::each_value(const std::function<void(std::string_view, std::string_view)>& row) {
    std::optional<SqliteError> error;
    auto* st = statement("SELECT key, value FROM kv ORDER BY key", error);
    if (!st) return error;
    while (st->step()) row(st->text(0), st->text(1));
    if (st->error()) return failure(*st);
    st->reset();

    auto* items = statement("SELECT key, item FROM list_items ORDER BY key, seq", error);
    if (!items) return error;
    std::string key;
    std::string text;
    while (items->step()) {
        // Items arrive grouped by key, and a change of key closes the array built so far. An empty
        // `text` means no array is open, since an open one always starts with "[".
        if (!text.empty() && items->text(0) != key) {
            row(key, text + "]");
            text.clear();
        }
        if (text.empty()) {
            key = items->text(0);
            text = "[";
        } else {
            text += ",";
        }
        text += items->text(1);
    }
    if (items->error()) return failure(*items);
    items->reset();
    // The last key's array is closed after the loop.
    if (!text.empty()) row(key, text + "]");
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::append_item(std::string_view key, std::string_view item) {
    std::optional<SqliteError> error;
    // seq numbers run per key from 1: the next item takes the key's largest seq + 1.
    auto* st = statement(
        "INSERT INTO list_items(key, seq, item)"
        " VALUES(?1, coalesce((SELECT max(seq) FROM list_items WHERE key = ?1), 0) + 1, ?2)",
        error);
    if (!st) return error;
    st->bind(1, key).bind(2, item);
    if (!st->run()) return failure(*st);
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::keep_last_items(std::string_view key, std::int64_t keep) {
    std::optional<SqliteError> error;
    // Items with seq up to max - keep are deleted: seqs 1..10 with keep 3 delete 1..7, leaving 8,
    // 9 and 10. keep 0 deletes them all. A key with no items has a null max, so nothing is
    // deleted.
    auto* st = statement(
        "DELETE FROM list_items WHERE key = ?1 AND seq <= (SELECT max(seq) FROM list_items WHERE key = ?1) - ?2",
        error);
    if (!st) return error;
    st->bind(1, key).bind(2, keep);
    if (!st->run()) return failure(*st);
    return std::nullopt;
}

std::optional<SqliteError> TaskTable::set_meta(std::string_view key, std::string_view value) {
    return upsert("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                  key, value);
}

std::optional<SqliteError> TaskTable::meta(std::string_view key, std::optional<std::string>& out) {
    return read_one("SELECT value FROM meta WHERE key = ?", key, out);
}

}  // namespace vortak::store
