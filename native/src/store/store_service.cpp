/*
 * Keeps the page's data in one SQLite file: tasks in order, string values by key, long lists as
 * rows, and a meta flag. Each public call takes the mutex and opens the store on first need
 * through open_locked. That step creates the folder, checks the version and integrity, rebuilds a
 * damaged file from a backup, and switches to read-only when a newer program wrote the file.
 * apply, move_local and import_text each write inside one BEGIN IMMEDIATE transaction and report
 * failures with the "not saved" text; reads and export use the "unavailable" text.
 */
#include "store/store_service.hpp"

#include "backup/backup_store.hpp"
#include "store/import_plan.hpp"
#include "store/js_json.hpp"
#include "store/schema.hpp"
#include "store/sqlite.hpp"
#include "store/store_error.hpp"
#include "store/task_table.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/throw_exception.hpp>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vortak::store {

// Boost finds this by argument-dependent lookup when value() is asked of a StoreResult that holds
// a StoreError; the store's text becomes a std::runtime_error.
void throw_exception_from_error(const StoreError& error, const boost::source_location& where) {
    boost::throw_exception(std::runtime_error(error.text), where);
}

std::filesystem::path store_file_under(const std::filesystem::path& data_directory) {
    // The file sits in its own vortak7 folder under the data directory, and connect creates that
    // folder when it is absent.
    return data_directory / "vortak7" / "vortak7.sqlite3";
}

std::filesystem::path default_store_file() {
    return store_file_under(backup::user_data_directory());
}

// Three tasks with changed tags give "Импортировано задач: 3; теги заменены"; unchanged names add
// nothing.
std::string describe(const ImportSummary& summary) {
    std::string text = "Импортировано задач: " + std::to_string(summary.tasks_added);
    if (summary.tags_changed) text += "; теги заменены";
    if (summary.columns_changed) text += "; колонки заменены";
    return text;
}

namespace {

// Meta key whose value "1" records that the page's local storage was moved in. move_local sets it,
// and read_all and move_local test it.
constexpr const char* kMovedKey = "moved_from_local";
// The value keys under which the page keeps its tag and column name lists; export, import and the
// backup refill read or write them.
constexpr std::string_view kTagsKey = "vortak7_tags";
constexpr std::string_view kColumnsKey = "vortak7_columns";

// A commit in WAL mode with synchronous=FULL reaches the disk before the
// call returns: a change the page was told is saved survives a power cut,
// not only a crash of the program. The cost is one flush per change.
constexpr const char* kSetup = "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON";
// With BEGIN IMMEDIATE, another program's write lock is waited for up to five seconds before
// SQLITE_BUSY reaches the user as a busy store.
constexpr int kBusyTimeoutMs = 5000;

StoreError error(std::string text) {
    return StoreError{std::move(text)};
}

// Malformed JSON gives a null value instead of an error, so callers test the kind (is_object,
// is_array) and skip what does not parse.
boost::json::value parse_body(std::string_view body) {
    boost::system::error_code ec;
    auto v = boost::json::parse(body, ec);
    return ec ? boost::json::value() : v;
}

// A stored name list as the page reads it: its texts, each once; else empty.
boost::json::array stored_names(const std::optional<std::string>& text) {
    boost::json::array names;
    if (!text) return names;
    auto v = parse_body(*text);
    if (!v.is_array()) return names;
    // Only the first copy of a name is kept and non-strings are dropped: ["a", 1, "a", "b"] gives
    // ["a", "b"].
    std::unordered_set<std::string_view> seen;
    for (const auto& e : v.get_array())
        if (e.is_string() && seen.insert(e.get_string()).second) names.push_back(e);
    return names;
}

// UTC time to the second, in digits only, for the name of a damaged file; two stamps in one second
// are equal, and rebuild's counter handles that.
std::string stamp(SystemTime now) {
    auto t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Only these two codes send a file to rebuild; any other failure leaves the file in place and
// reports the store unavailable.
bool damaged(const SqliteError& e) {
    return e.primary() == SQLITE_CORRUPT || e.primary() == SQLITE_NOTADB;
}

// Milliseconds since the epoch, the unit iso_time takes.
std::int64_t ms_of(SystemTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The id a stored task keeps: its own when it has a usable one not taken yet.
std::optional<std::string> own_id(const boost::json::object& task) {
    // Only a non-empty string counts. A missing, empty or non-string id gives nullopt, and the
    // caller decides whether to make one.
    const auto* id = task.if_contains("id");
    if (!id || !id->is_string() || id->get_string().empty()) return std::nullopt;
    return std::string(id->get_string());
}

}  // namespace

// db stays null until an open succeeds, and open_locked is retried on each call until then. All
// fields are used only under mutex.
struct StoreService::Impl {
    explicit Impl(StoreOptions o) : options(std::move(o)), make_id(task_id_source()) {}

    StoreOptions options;
    std::function<std::string()> make_id;
    std::mutex mutex;
    std::unique_ptr<Database> db;
    bool read_only = false;
    // Set by rebuild, and handed out once by the next read_all, which clears it.
    std::optional<std::string> notice;
    // notify_changed copies this list under the lock and emits outside it.
    std::vector<AppHandle> apps;

    std::string reason(const SqliteError& e) const { return reason_text(e, options.file); }
    StoreError write_failure(const SqliteError& e) const { return error(not_saved_text(reason(e))); }

    // Checks an open connection: its version, or the damage found.
    enum class Check { fine, damaged, failed };
    Check check(Database& conn, int& version, SqliteError& failure) {
        auto v = schema_version(conn, failure);
        if (!v) return damaged(failure) ? Check::damaged : Check::failed;
        version = *v;
        auto* st = conn.prepared("PRAGMA quick_check");
        if (!st) {
            failure = conn.last_error();
            return damaged(failure) ? Check::damaged : Check::failed;
        }
        bool row = st->step();
        if (!row) {
            failure = st->error() ? *st->error() : conn.last_error();
            return damaged(failure) ? Check::damaged : Check::failed;
        }
        bool ok = st->text(0) == "ok";
        st->reset();
        return ok ? Check::fine : Check::damaged;
    }

    StoreResult<std::unique_ptr<Database>> connect() {
        std::error_code ec;
        auto folder = options.file.parent_path();
        // The folder is created with owner-only permissions only when it did not exist; an
        // existing folder keeps its own. A failure is given the code CANTOPEN with the OS errno,
        // so reason_text can name a full disk or a missing permission.
        if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
            if (ec) {
                SqliteError e{SQLITE_CANTOPEN, ec.value(), ec.message()};
                return error(unavailable_text(reason_text(e, folder)));
            }
        }
        SqliteError failure;
        auto conn = Database::open(options.file.string(), true, failure);
        if (!conn) return error(unavailable_text(reason(failure)));
        // connect has already created the file, and this sets its busy timeout.
        sqlite3_busy_timeout(conn->handle(), kBusyTimeoutMs);
        return conn;
    }

    // WAL, the flush rule and the schema of this program.
    std::optional<SqliteError> prepare_for_writing(Database& conn) {
        auto* wal = conn.prepared("PRAGMA journal_mode = WAL");
        if (!wal) return conn.last_error();
        if (!wal->step()) return wal->error() ? wal->error() : conn.last_error();
        wal->reset();
        if (auto e = conn.exec(kSetup)) return e;
        // Migrations run last, after WAL and synchronous=FULL are set, so their transactions
        // already follow those rules.
        return migrate(conn);
    }

    StoreResult<void> open_locked() {
        // A connection that is already open is reused.
        if (db) return {};
        auto conn = connect();
        if (!conn) return conn.error();
        int version = 0;
        SqliteError failure;
        // The check runs before anything writes: a damaged file goes to rebuild, a failed check
        // keeps the file and reports it unavailable.
        switch (check(**conn, version, failure)) {
        case Check::failed:
            return error(unavailable_text(reason(failure)));
        case Check::damaged:
            return rebuild(std::move(*conn));
        case Check::fine:
            break;
        }
        // current_schema_version is 2 with the two migrations, so a file at user_version 3 opens
        // read-only.
        if (version > current_schema_version()) {
            // Written by a newer program: read what is there, write nothing.
            if (auto e = (*conn)->exec("PRAGMA query_only = ON")) return error(unavailable_text(reason(*e)));
            read_only = true;
            db = std::move(*conn);
            return {};
        }
        if (auto e = prepare_for_writing(**conn)) return error(unavailable_text(reason(*e)));
        read_only = false;
        db = std::move(*conn);
        return {};
    }

    // Keeps the damaged file (with its journal files, under names SQLite
    // still pairs with it) and starts a new store from the newest backup.
    StoreResult<void> rebuild(std::unique_ptr<Database> damaged_conn) {
        // The connection is closed first so the file and its journal files can be renamed.
        damaged_conn.reset();
        auto kept = options.file;
        kept += ".damaged-" + stamp(std::chrono::system_clock::now());
        // When the stamped name exists, "-2", "-3" and so on are added, each with a fresh stamp,
        // until a name is free.
        for (int n = 2; std::filesystem::exists(kept); ++n) {
            kept = options.file;
            kept += ".damaged-" + stamp(std::chrono::system_clock::now()) + "-" + std::to_string(n);
        }
        std::error_code ec;
        // If this rename fails, the damaged file stays in place and nothing new is created.
        std::filesystem::rename(options.file, kept, ec);
        if (ec) {
            SqliteError e{SQLITE_IOERR, ec.value(), ec.message()};
            return error(unavailable_text(reason(e)));
        }
        // Each journal file is moved to the kept name plus the same suffix. A journal that is not
        // there is skipped.
        for (const char* suffix : {"-wal", "-shm"}) {
            auto from = options.file;
            from += suffix;
            auto to = kept;
            to += suffix;
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
        }
        // connect creates a new empty file, and prepare_for_writing gives it WAL and the current
        // schema before anything is filled in.
        auto conn = connect();
        if (!conn) return conn.error();
        if (auto e = prepare_for_writing(**conn)) return error(unavailable_text(reason(*e)));
        db = std::move(*conn);
        read_only = false;
        // db must be set first, since refill_from_backup writes through it. The notice names the
        // kept file and what happened to the data.
        std::string source = refill_from_backup();
        notice = "Хранилище было повреждено: файл сохранён как «" + kept.filename().string() + "», " + source;
        return {};
    }

    // The newest backup that reads, as the list; what the notice says of it.
    std::string refill_from_backup() {
        // Backups are tried in the order list() gives. The first one that parses to an object with
        // a tasks array and commits is used.
        backup::BackupStore backups(options.backup_folder);
        auto list = backups.list();
        if (list) {
            for (const auto& info : *list) {
                auto text = backups.read(info.name);
                if (!text) continue;
                auto data = parse_body(*text);
                const auto* record = data.if_object();
                const auto* tasks = record ? record->if_contains("tasks") : nullptr;
                if (!tasks || !tasks->is_array()) continue;
                Transaction tx(*db);
                // Each backup gets its own transaction. A failure returns before commit, so the
                // destructor rolls back and no part of that backup stays before the next is tried.
                if (tx.begin()) continue;
                TaskTable table(*db);
                if (replace_all(table, tasks->get_array())) continue;
                bool failed = false;
                for (auto [member, key] :
                     {std::pair{"customTags", kTagsKey}, std::pair{"customColumns", kColumnsKey}}) {
                    const auto* names = record->if_contains(member);
                    if (names && names->is_array())
                        failed = failed || table.set_value(key, js_stringify(*names, 0)).has_value();
                }
                if (failed || tx.commit()) continue;
                return "задачи восстановлены из резервной копии «" + info.name + "»";
            }
        }
        // Reached when no backup was listed or every one failed; the store stays empty.
        return "резервной копии не нашлось: хранилище начато пустым";
    }

    // The whole list replaced, in order; a repeated or missing id gets a fresh one.
    std::optional<SqliteError> replace_all(TaskTable& table, const boost::json::array& tasks) {
        if (auto e = table.remove_all()) return e;
        // The first pass decides which tasks keep their id, so only a later repeat loses it. For
        // ids a, a and none, the first keeps a, and the other two get fresh ids that are not a.
        std::unordered_set<std::string> taken;
        std::vector<std::optional<std::string>> ids;
        for (const auto& t : tasks) {
            auto id = t.is_object() ? own_id(t.get_object()) : std::nullopt;
            if (id && !taken.insert(*id).second) id.reset();
            ids.push_back(std::move(id));
        }
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            // Non-object entries are dropped. ids stays indexed like tasks.
            if (!tasks[i].is_object()) continue;
            boost::json::object task = tasks[i].get_object();
            if (!ids[i]) {
                std::string id = make_id();
                while (!taken.insert(id).second) id = make_id();
                task["id"] = id;
                ids[i] = id;
            }
            bool inserted = false;
            if (auto e = table.append(*ids[i], js_stringify(task, 0), inserted)) return e;
        }
        return std::nullopt;
    }

    StoreResult<void> writable() {
        if (auto opened = open_locked(); !opened) return opened.error();
        if (read_only) return error(read_only_text());
        return {};
    }

    StoreResult<void> commit(Transaction& tx) {
        // The before_commit hook runs inside the transaction, just before COMMIT.
        if (options.before_commit) options.before_commit();
        if (auto e = tx.commit()) return write_failure(*e);
        return {};
    }

    // A value kept whole until now (the page's first write of the list, or a
    // value moved from local storage) becomes a list first; one that is not a
    // JSON array is replaced, as the page replaces it.
    std::optional<SqliteError> append_items(TaskTable& table, std::string_view key, const boost::json::array& items,
                                            std::int64_t keep) {
        // whole is set when the key is still stored as a single value. For a whole "[1,2]" and
        // items [3], the rows become 1, 2, 3, and keep_last_items then trims with keep. A whole
        // value that is not an array is removed and not copied.
        std::optional<std::string> whole;
        if (auto e = table.whole_value(key, whole)) return e;
        if (whole) {
            if (auto e = table.remove_value(key)) return e;
            if (auto earlier = parse_body(*whole); earlier.is_array())
                for (const auto& item : earlier.get_array())
                    if (auto e = table.append_item(key, js_stringify(item, 0))) return e;
        }
        for (const auto& item : items)
            if (auto e = table.append_item(key, js_stringify(item, 0))) return e;
        return table.keep_last_items(key, keep);
    }

    // Returns a SqliteError only when the database fails. A malformed op leaves the return empty
    // and fills refusal; the caller checks both, and either one ends the batch.
    std::optional<SqliteError> apply_op(TaskTable& table, const boost::json::value& op, std::string& refusal) {
        boost::system::error_code keep_error;
        const auto* o = op.if_object();
        const auto* kind = o ? o->if_contains("op") : nullptr;
        if (!kind || !kind->is_string()) {
            refusal = "операция должна быть объектом с членом \"op\"";
            return std::nullopt;
        }
        std::string_view name = kind->get_string();
        if (name == "put_task") {
            const auto* task = o->if_contains("task");
            auto id = task && task->is_object() ? own_id(task->get_object()) : std::nullopt;
            if (!id) {
                refusal = "put_task: задача должна быть объектом со строковым \"id\"";
                return std::nullopt;
            }
            // A before that is absent or not a string is passed as none.
            std::optional<std::string_view> before;
            if (const auto* b = o->if_contains("before"); b && b->is_string())
                before = std::string_view(b->get_string());
            // The stored body is the compact JSON of the task as sent, id included.
            return table.put(*id, js_stringify(*task, 0), before);
        }
        if (name == "delete_task") {
            const auto* id = o->if_contains("id");
            if (!id || !id->is_string()) {
                refusal = "delete_task: нужен строковый \"id\"";
                return std::nullopt;
            }
            return table.remove(std::string_view(id->get_string()));
        }
        if (name == "replace_tasks") {
            const auto* tasks = o->if_contains("tasks");
            if (!tasks || !tasks->is_array()) {
                refusal = "replace_tasks: \"tasks\" должен быть массивом";
                return std::nullopt;
            }
            return replace_all(table, tasks->get_array());
        }
        if (name == "set") {
            const auto* key = o->if_contains("key");
            const auto* value = o->if_contains("value");
            if (!key || !key->is_string() || !value || !(value->is_string() || value->is_null())) {
                refusal = "set: нужны строковый \"key\" и \"value\" (строка или null)";
                return std::nullopt;
            }
            // A null value removes the key.
            if (value->is_null()) return table.remove_value(std::string_view(key->get_string()));
            return table.set_value(std::string_view(key->get_string()), std::string_view(value->get_string()));
        }
        if (name == "append") {
            const auto* key = o->if_contains("key");
            const auto* items = o->if_contains("items");
            const auto* keep = o->if_contains("keep");
            // A keep that does not convert exactly to an integer sets keep_error, and a missing
            // keep gives -1; both are refused below, as is a negative one.
            auto kept = keep ? keep->to_number<std::int64_t>(keep_error) : std::int64_t{-1};
            if (!key || !key->is_string() || !items || !items->is_array() || !keep || keep_error || kept < 0) {
                refusal = "append: нужны строковый \"key\", массив \"items\" и целое \"keep\" не меньше 0";
                return std::nullopt;
            }
            return append_items(table, key->get_string(), items->get_array(), kept);
        }
        // An unknown op name is refused, so the whole batch is not saved.
        refusal = "неизвестная операция «" + std::string(name) + "»";
        return std::nullopt;
    }

    StoreResult<boost::json::array> read_tasks() {
        boost::json::array tasks;
        TaskTable table(*db);
        auto e = table.each([&](std::string_view body) {
            auto v = parse_body(body);
            // Bodies that do not parse to an object are left out of the list.
            if (v.is_object()) tasks.push_back(std::move(v));
        });
        if (e) return error(unavailable_text(reason(*e)));
        return tasks;
    }
};

StoreService::StoreService(StoreOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

StoreService::~StoreService() = default;

const std::filesystem::path& StoreService::file() const {
    return impl_->options.file;
}

StoreResult<void> StoreService::open() {
    std::lock_guard lock(impl_->mutex);
    return impl_->open_locked();
}

StoreResult<StoreState> StoreService::read_all() {
    std::lock_guard lock(impl_->mutex);
    auto& s = *impl_;
    if (auto opened = s.open_locked(); !opened) return opened.error();
    StoreState state;
    auto tasks = s.read_tasks();
    if (!tasks) return tasks.error();
    state.tasks = std::move(*tasks);
    TaskTable table(*s.db);
    // Every key/value row is copied into the state.
    if (auto e = table.each_value([&](std::string_view k, std::string_view v) { state.values[k] = v; }))
        return error(unavailable_text(s.reason(*e)));
    std::optional<std::string> moved;
    if (auto e = table.meta(kMovedKey, moved)) return error(unavailable_text(s.reason(*e)));
    // An absent flag reads as not moved.
    state.moved_from_local = moved == "1";
    state.read_only = s.read_only;
    // The rebuild notice is reported once, then cleared.
    state.notice = std::exchange(s.notice, std::nullopt);
    return state;
}

StoreResult<std::size_t> StoreService::apply(const boost::json::value& ops) {
    std::lock_guard lock(impl_->mutex);
    auto& s = *impl_;
    if (auto w = s.writable(); !w) return w.error();
    const auto* list = ops.if_array();
    // The array check comes after writable(), so a read-only store reports read-only before a
    // malformed batch is reported.
    if (!list) return error(not_saved_text("\"ops\" должен быть массивом"));
    Transaction tx(*s.db);
    if (auto e = tx.begin()) return s.write_failure(*e);
    TaskTable table(*s.db);
    for (const auto& op : *list) {
        std::string refusal;
        // Any failure or refusal returns before commit, so the Transaction destructor rolls back
        // every op already applied in the batch.
        if (auto e = s.apply_op(table, op, refusal)) return s.write_failure(*e);
        if (!refusal.empty()) return error(not_saved_text(refusal));
    }
    if (auto c = s.commit(tx); !c) return c.error();
    // The count is the number of ops, all of them applied.
    return list->size();
}

StoreResult<bool> StoreService::move_local(const boost::json::value& tasks, const boost::json::value& values) {
    std::lock_guard lock(impl_->mutex);
    auto& s = *impl_;
    if (auto w = s.writable(); !w) return w.error();
    const auto* task_list = tasks.if_array();
    const auto* value_map = values.if_object();
    if (!task_list || !value_map) return error(not_saved_text("нужны массив \"tasks\" и объект \"values\""));
    // Every value is checked before the transaction, so a non-string value writes nothing.
    for (const auto& v : *value_map)
        if (!v.value().is_string()) return error(not_saved_text("значение «" + std::string(v.key()) + "» не строка"));
    Transaction tx(*s.db);
    if (auto e = tx.begin()) return s.write_failure(*e);
    TaskTable table(*s.db);
    std::optional<std::string> moved;
    if (auto e = table.meta(kMovedKey, moved)) return s.write_failure(*e);
    // Already moved: the function returns false, and the destructor rolls back the still-empty
    // transaction.
    if (moved == "1") return false;
    for (const auto& t : *task_list) {
        if (!t.is_object()) continue;
        boost::json::object task = t.get_object();
        auto id = own_id(task);
        bool inserted = false;
        // Unlike replace_all, a fresh id is checked against the table, since tasks already stored
        // stay.
        if (!id) {
            bool taken = true;
            while (taken) {
                id = s.make_id();
                if (auto e = table.exists(*id, taken)) return s.write_failure(*e);
            }
            task["id"] = *id;
        }
        if (auto e = table.append(*id, js_stringify(task, 0), inserted)) return s.write_failure(*e);
    }
    for (const auto& v : *value_map)
        if (auto e = table.set_value(v.key(), std::string_view(v.value().get_string()))) return s.write_failure(*e);
    // The flag is set in the same transaction as the data, so a crash leaves both written or
    // neither.
    if (auto e = table.set_meta(kMovedKey, "1")) return s.write_failure(*e);
    if (auto c = s.commit(tx); !c) return c.error();
    return true;
}

StoreResult<std::string> StoreService::export_text(SystemTime now) {
    std::lock_guard lock(impl_->mutex);
    auto& s = *impl_;
    if (auto opened = s.open_locked(); !opened) return opened.error();
    TaskTable table(*s.db);
    std::optional<std::string> tags, columns;
    if (auto e = table.value(kTagsKey, tags)) return error(unavailable_text(s.reason(*e)));
    if (auto e = table.value(kColumnsKey, columns)) return error(unavailable_text(s.reason(*e)));
    // The payload {tasks, customTags, customColumns, exportedAt} written
    // out; each task's stored text is the page's compact JSON of it, so it
    // only needs the indentation.
    std::string out = "{\n  \"tasks\": [";
    // any tracks whether a task was written, so the output matches JSON.stringify: "[]" when
    // empty, otherwise one task per line at depth 2 and "\n  ]" to close.
    bool any = false;
    auto e = table.each([&](std::string_view body) {
        // A body that is not an object's text is left out.
        if (body.empty() || body.front() != '{') return;
        out += any ? ",\n    " : "\n    ";
        any = true;
        append_reindented(out, body, 2, 2);
    });
    if (e) return error(unavailable_text(s.reason(*e)));
    out += any ? "\n  ]" : "]";
    out += ",\n  \"customTags\": ";
    // Missing or unparsable names export as []; a repeated name appears once.
    append_js_value(out, stored_names(tags), 2, 1);
    out += ",\n  \"customColumns\": ";
    append_js_value(out, stored_names(columns), 2, 1);
    out += ",\n  \"exportedAt\": ";
    append_js_string(out, iso_time(ms_of(now)));
    out += "\n}";
    // Builds the string alternative of the result explicitly.
    return StoreResult<std::string>(boost::system::in_place_value, std::move(out));
}

StoreResult<ImportSummary> StoreService::import_text(std::string_view text, SystemTime now) {
    ImportSummary summary;
    {
        std::lock_guard lock(impl_->mutex);
        auto& s = *impl_;
        // The text is parsed before writable(), so a malformed import reports the format error
        // even on a read-only store.
        auto plan = plan_import(text);
        if (!plan) return error("Ошибка импорта: неверный формат данных");
        if (auto w = s.writable(); !w) return w.error();
        Transaction tx(*s.db);
        if (auto e = tx.begin()) return s.write_failure(*e);
        TaskTable table(*s.db);
        // Every imported task gets a fresh id and the same createdAt, the import time.
        if (plan->tasks) {
            auto created = iso_time(ms_of(now));
            for (auto& task : *plan->tasks) {
                std::string id;
                bool taken = true;
                while (taken) {
                    id = s.make_id();
                    if (auto e = table.exists(id, taken)) return s.write_failure(*e);
                }
                task["id"] = id;
                task["createdAt"] = created;
                // The rule follows createdAt, as the page stores a new task.
                if (auto* recurrence = task.if_contains("recurrence")) {
                    // Keys are title, recurrence, and then id and createdAt, appended by the
                    // assignments above. Moving recurrence gives title, id, createdAt, recurrence,
                    // and stable_erase keeps the order of the others.
                    boost::json::value rule = std::move(*recurrence);
                    task.stable_erase("recurrence");
                    task.emplace("recurrence", std::move(rule));
                }
                bool inserted = false;
                if (auto e = table.append(id, js_stringify(task, 0), inserted)) return s.write_failure(*e);
            }
            // tasks_added is counted only after every append has succeeded.
            summary.tasks_added = plan->tasks->size();
        }
        auto set_names = [&](std::string_view key, const std::vector<std::string>& names,
                             bool& changed) -> std::optional<SqliteError> {
            boost::json::array list;
            for (const auto& n : names) list.emplace_back(n);
            auto text_now = js_stringify(list, 0);
            std::optional<std::string> before;
            if (auto e = table.value(key, before)) return e;
            // The comparison is on the text. The same names in the same order count as unchanged,
            // but a stored text with other spacing counts as changed.
            changed = before != text_now;
            return table.set_value(key, text_now);
        };
        if (plan->custom_tags)
            if (auto e = set_names(kTagsKey, *plan->custom_tags, summary.tags_changed)) return s.write_failure(*e);
        if (plan->custom_columns)
            if (auto e = set_names(kColumnsKey, *plan->custom_columns, summary.columns_changed))
                return s.write_failure(*e);
        // The lock's scope ends here because notify_changed takes the same mutex, which is not
        // recursive.
        if (auto c = s.commit(tx); !c) return c.error();
    }
    // Apps are told only when the import changed something, and they see "command-line" as the
    // source.
    if (summary.tasks_added > 0 || summary.tags_changed || summary.columns_changed) notify_changed("command-line");
    return summary;
}

void StoreService::attach(AppHandle app) {
    std::lock_guard lock(impl_->mutex);
    impl_->apps.push_back(std::move(app));
}

void StoreService::notify_changed(std::string_view source) {
    std::vector<AppHandle> apps;
    {
        std::lock_guard lock(impl_->mutex);
        // The handles are copied under the lock so that emit runs without the store's lock held.
        apps = impl_->apps;
    }
    // The payload is serialized once and sent to every attached app.
    boost::json::object payload{{"source", source}};
    auto text = boost::json::serialize(payload);
    for (const auto& app : apps) app.emit("store_changed", text);
}

}  // namespace vortak::store
