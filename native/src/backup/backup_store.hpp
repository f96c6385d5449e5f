#pragma once
// The backup folder: writing a backup of the page's export text, listing the
// backups there, reading one back by its name. Free of GTK and of the bridge.
// Not safe for concurrent use: the service runs every call on one strand.

#include "backup/atomic_file.hpp"
#include "backup/backup_name.hpp"
#include "backup/rotation.hpp"

#include <boost/system/result.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vortak::backup {

struct BackupInfo {
    std::string name;
    TimePoint moment;
    std::uint64_t size = 0;
    std::size_t task_count = 0;
    bool operator==(const BackupInfo&) const = default;
};

// The folder of the backups under a data directory ($XDG_DATA_HOME/vortak7).
std::filesystem::path backup_folder_under(const std::filesystem::path& data_directory);

// The user's data directory by the rule GLib follows (and so the web view's
// storage beside it): $XDG_DATA_HOME when set to an absolute path, else
// ~/.local/share, home being $HOME or, without it, the password database's.
std::filesystem::path user_data_directory();

// $XDG_DATA_HOME/vortak7/backups.
std::filesystem::path default_backup_folder();

class BackupStore {
public:
    // Far above the page's own storage (about 5.2 million characters).
    static constexpr std::size_t kMaxTextBytes = 32u << 20;

    explicit BackupStore(std::filesystem::path folder, RotationRule rule = {}, WriteHooks hooks = {});

    // Writes `text` (an export object with a "tasks" array) as the backup of
    // the moment `now`, then removes what the rotation rule no longer keeps.
    // The folder and any missing parent are created 0700.
    boost::system::result<BackupInfo> write(std::string_view text, TimePoint now);

    // The readable backups, newest first. A missing folder is an empty list.
    boost::system::result<std::vector<BackupInfo>> list();

    // The text of the backup named `name`, which must be one of list()'s names.
    boost::system::result<std::string> read(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Counted {
        std::uint64_t size;
        std::int64_t modified_ns;
        std::size_t task_count;
    };

    std::filesystem::path folder_;
    RotationRule rule_;
    WriteHooks hooks_;
    // Task counts of files already read, so a list does not parse every file again.
    std::map<std::string, Counted, std::less<>> counts_;
};

// The number of tasks in an export text; an error when it is not the export
// format's object with a "tasks" array.
boost::system::result<std::size_t> count_tasks(std::string_view text);

}  // namespace vortak::backup
