#pragma once
// The tasks and values of an open store, row by row: a task is one row (its
// id, its place in the list, its JSON text), so one change writes one row.
// Places are numbers: a new task at the end takes the last place + 1, one put
// before another the middle of the gap; only when a gap is worn down to
// nothing are the places renumbered. Callers hold the transaction.

#include "store/sqlite.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vortak::store {

class TaskTable {
public:
    explicit TaskTable(Database& db) : db_(db) {}

    // Inserts or replaces by id; a new id goes before `before` when that
    // task exists, else to the end.
    std::optional<SqliteError> put(std::string_view id, std::string_view body,
                                   std::optional<std::string_view> before = std::nullopt);
    // A new row at the end; false (and no change) when the id is taken.
    std::optional<SqliteError> append(std::string_view id, std::string_view body, bool& inserted);
    std::optional<SqliteError> remove(std::string_view id);
    std::optional<SqliteError> remove_all();
    std::optional<SqliteError> exists(std::string_view id, bool& found);

    // Calls `row` with each task's JSON text in list order.
    std::optional<SqliteError> each(const std::function<void(std::string_view body)>& row);

    // A value is kept whole (set_value) or as a list of JSON texts
    // (append_item), never both: setting or removing a key drops its list.
    // Readers see a list as the JSON array "[item,item]".
    std::optional<SqliteError> set_value(std::string_view key, std::string_view value);
    std::optional<SqliteError> remove_value(std::string_view key);
    std::optional<SqliteError> value(std::string_view key, std::optional<std::string>& out);
    // The value only if it is kept whole.
    std::optional<SqliteError> whole_value(std::string_view key, std::optional<std::string>& out);
    std::optional<SqliteError> each_value(const std::function<void(std::string_view, std::string_view)>& row);

    // One JSON text at the end of the key's list.
    std::optional<SqliteError> append_item(std::string_view key, std::string_view item);
    // Drops all but the last `keep` items of the key's list.
    std::optional<SqliteError> keep_last_items(std::string_view key, std::int64_t keep);

    std::optional<SqliteError> set_meta(std::string_view key, std::string_view value);
    std::optional<SqliteError> meta(std::string_view key, std::optional<std::string>& out);

private:
    std::optional<SqliteError> last_place(std::optional<double>& out);
    std::optional<SqliteError> place_before(std::string_view id, std::optional<double>& out);
    std::optional<SqliteError> renumber();
    std::optional<SqliteError> insert(std::string_view id, double place, std::string_view body);
    Statement* statement(const char* sql, std::optional<SqliteError>& error);
    std::optional<SqliteError> upsert(const char* sql, std::string_view key, std::string_view value);
    std::optional<SqliteError> read_one(const char* sql, std::string_view key, std::optional<std::string>& out);
    std::optional<SqliteError> run_for_key(const char* sql, std::string_view key);
    std::optional<SqliteError> list_text(std::string_view key, std::optional<std::string>& out);

    Database& db_;
    // The last place known in this transaction, so a long run of appends
    // asks the index once.
    std::optional<double> last_;
};

}  // namespace vortak::store
