#pragma once
// The store of the user's data: one SQLite file under the data directory
// ($XDG_DATA_HOME/vortak7/vortak7.sqlite3) with the tasks as rows and every
// other stored value by its local-storage key. The composition root owns one
// StoreService and shares it between the store's command table (the page)
// and the command line (export, import). Free of GTK.
//
// Every call is synchronous and may come from any thread: one mutex guards
// the connection. The command table runs its calls on one strand, so the
// pool never queues on that mutex.

#include "bridge/command_table.hpp"
#include "bridge/events.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/system/result.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace boost {
struct source_location;
}

namespace vortak::store {

// Why the store refused: a Russian text for the user (the page shows it; the
// command line prints it).
struct StoreError {
    std::string text;
    bool operator==(const StoreError&) const = default;
};

// Reached only by calling value() on a failure.
[[noreturn]] void throw_exception_from_error(const StoreError& error, const boost::source_location& where);

template <class T>
using StoreResult = boost::system::result<T, StoreError>;

// vortak7.sqlite3 inside the program's folder of a data directory.
std::filesystem::path store_file_under(const std::filesystem::path& data_directory);
// $XDG_DATA_HOME/vortak7/vortak7.sqlite3 (~/.local/share/vortak7 by default),
// beside the backup folder.
std::filesystem::path default_store_file();

struct StoreOptions {
    // The SQLite file; its folder is created (0700) when missing.
    std::filesystem::path file;
    // Backups in the export format; the newest refills a store found damaged.
    std::filesystem::path backup_folder;
    // For tests: runs inside every write transaction just before its commit.
    std::function<void()> before_commit;
};

// What store_open hands the page.
struct StoreState {
    boost::json::array tasks;    // list order, each as stored
    boost::json::object values;  // key -> text
    bool moved_from_local = false;
    bool read_only = false;
    // Said once: the first read after the store was rebuilt carries it.
    std::optional<std::string> notice;
};

// What an import did.
struct ImportSummary {
    std::size_t tasks_added = 0;
    bool tags_changed = false;
    bool columns_changed = false;
    bool operator==(const ImportSummary&) const = default;
};

// The command line's line about an import, in Russian.
std::string describe(const ImportSummary& summary);

using SystemTime = std::chrono::system_clock::time_point;

class StoreService {
public:
    explicit StoreService(StoreOptions options);
    ~StoreService();
    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    // Opens the file if it is not open yet: checks it (a damaged file is kept
    // aside and the store refilled from the newest backup), brings its schema
    // up to date, or opens it read-only when a newer program wrote it. Every
    // call below opens first; an error here is theirs too.
    StoreResult<void> open();

    // store_open: everything stored.
    StoreResult<StoreState> read_all();

    // store_apply: the ops in one transaction, all or none; the number
    // committed. Each is an object named by "op":
    //   put_task {task, before?}  a task replaced where it stands, or a new
    //                             one put before `before` (else at the end)
    //   delete_task {id}
    //   replace_tasks {tasks}     the whole list, in order
    //   set {key, value}          a value; null removes it
    //   append {key, items, keep} a list value grows by `items` and keeps
    //                             its last `keep`
    StoreResult<std::size_t> apply(const boost::json::value& ops);

    // store_move_local: the page's local storage taken over once; false when
    // the move was already recorded.
    StoreResult<bool> move_local(const boost::json::value& tasks, const boost::json::value& values);

    // The export text of what is stored now, byte for byte the page's
    // JSON.stringify(buildExportPayload(...), null, 2).
    StoreResult<std::string> export_text(SystemTime now);

    // An import text validated as the page's import dialog does; its tasks
    // appended (fresh ids, createdAt = now) and its tag and column lists set,
    // in one transaction. Emits store_changed {source: "command-line"} to
    // every attached handle after the commit.
    StoreResult<ImportSummary> import_text(std::string_view text, SystemTime now);

    // Handles that hear of changes made outside the page.
    void attach(AppHandle app);
    // Emits store_changed {source} to the attached handles.
    void notify_changed(std::string_view source);

    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// store_open, store_apply, store_move_local, store_export, run on one strand
// of `runtime`. Attaches `app` to the service.
CommandTable command_table(boost::asio::any_io_executor runtime, std::shared_ptr<StoreService> service, AppHandle app);

}  // namespace vortak::store
