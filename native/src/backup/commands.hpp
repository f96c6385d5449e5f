#pragma once
// The backup service's bridge commands. The page hands over its export text,
// lists the backups and reads one back by the name the list gave; it never
// names a path. Every call runs on the service's own strand, so the folder
// is touched by one call at a time.

#include "backup/backup_store.hpp"
#include "bridge/command_table.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <filesystem>
#include <functional>

namespace vortak::backup {

struct ServiceOptions {
    std::filesystem::path folder;
    // The moment a backup is written; the system clock unless a test says otherwise.
    std::function<TimePoint()> now;
};

// write_backup {text} → {name, time, size, taskCount};
// list_backups → [{name, time, size, taskCount}], newest first;
// read_backup {name} → {text}.
CommandTable command_table(boost::asio::any_io_executor runtime, ServiceOptions options);

}  // namespace vortak::backup
