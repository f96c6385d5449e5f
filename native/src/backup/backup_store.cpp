/*
 * Keeps the backup folder on disk. write validates the export text, creates the folder privately,
 * writes atomically, removes leftover temporaries and deletes what rotation drops; list scans for
 * names moment_of accepts and reuses cached task counts in counts_; read serves only a name list
 * currently offers. Files are reached through a folder descriptor with *at calls and O_NOFOLLOW.
 */
#include "backup/backup_store.hpp"

#include "backup/backup_error.hpp"
#include "backup/descriptor.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vortak::backup {

namespace {

using boost::system::error_code;

// Creates every missing folder of `path` with mode 0700.
error_code make_private_folders(const std::filesystem::path& path) {
    // Builds the path one component at a time; EEXIST is accepted for any existing entry, and if
    // that entry is not a folder the later O_DIRECTORY open fails.
    std::filesystem::path partial;
    for (const auto& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
    }
    return {};
}

boost::system::result<std::unique_ptr<Descriptor>> open_folder(const std::filesystem::path& path) {
    auto folder = std::make_unique<Descriptor>(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (folder->get() < 0) return last_error();
    return folder;
}

// The backup names present in the folder, with their moments; other files are not ours.
std::vector<std::pair<std::string, TimePoint>> backup_names(int folder_fd, std::vector<std::string>* temporaries) {
    std::vector<std::pair<std::string, TimePoint>> names;
    // fdopendir takes ownership of the descriptor and closedir closes it, so a duplicate keeps the
    // caller's folder_fd open.
    const int fd = ::dup(folder_fd);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Names moment_of rejects are skipped unless they carry the temporary prefix and the
        // caller asked for temporaries.
        if (auto moment = moment_of(name))
            names.emplace_back(std::string(name), *moment);
        else if (temporaries && name.starts_with(kTemporaryPrefix))
            temporaries->emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

boost::system::result<std::string> read_whole(int folder_fd, const std::string& name, struct stat& info) {
    const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return last_error();
    const Descriptor file(fd);
    if (::fstat(fd, &info) != 0) return last_error();
    // A non-regular file under a backup name counts as no backup at all.
    if (!S_ISREG(info.st_mode)) return error_code(BackupErrc::unknown_name);
    // The size is checked before allocating, so an oversized file is refused without being read.
    if (static_cast<std::uint64_t>(info.st_size) > BackupStore::kMaxTextBytes) return error_code(BackupErrc::too_large);
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return last_error();
        // A file that shrank since fstat ends the loop early; resize then drops the unread tail.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

std::int64_t modified_ns(const struct stat& info) {
    // One nanosecond count, e.g. 2 s and 5 ns gives 2000000005.
    return std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

std::filesystem::path backup_folder_under(const std::filesystem::path& data_directory) {
    return data_directory / "backups";
}

std::filesystem::path user_data_directory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && std::filesystem::path(data).is_absolute())
        return data;
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        // If getpwuid_r fails or finds no entry, home stays empty and the result is the relative
        // path ".local/share".
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) home = found->pw_dir;
    }
    return home / ".local" / "share";
}

std::filesystem::path default_backup_folder() {
    return backup_folder_under(user_data_directory() / "vortak7");
}

boost::system::result<std::size_t> count_tasks(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = 128;
    error_code ec;
    const boost::json::value value = boost::json::parse(text, ec, {}, options);
    if (ec || !value.is_object()) return error_code(BackupErrc::not_export_text);
    const auto* tasks = value.as_object().if_contains("tasks");
    if (!tasks || !tasks->is_array()) return error_code(BackupErrc::not_export_text);
    return tasks->as_array().size();
}

BackupStore::BackupStore(std::filesystem::path folder, RotationRule rule, WriteHooks hooks)
    : folder_(std::move(folder)), rule_(rule), hooks_(std::move(hooks)) {}

boost::system::result<BackupInfo> BackupStore::write(std::string_view text, TimePoint now) {
    // Size and format are checked before the folder is touched, so a rejected text creates nothing
    // on disk.
    if (text.size() > kMaxTextBytes) return error_code(BackupErrc::too_large);
    auto task_count = count_tasks(text);
    if (!task_count) return task_count.error();

    if (auto ec = make_private_folders(folder_)) return ec;
    auto folder = open_folder(folder_);
    if (!folder) return folder.error();
    const int fd = (*folder)->get();
    // A folder made by someone else's hand keeps its place but not its openness.
    struct stat info {};
    // Only group or other bits trigger the change; a failed fstat or fchmod does not stop the
    // write.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0700);

    const std::string name = name_for(now);
    // The name depends only on `now`, so a second write in the same millisecond replaces the first
    // through the rename.
    if (auto ec = write_atomically(fd, name, text, hooks_)) return ec;

    std::vector<std::string> temporaries;
    auto present = backup_names(fd, &temporaries);
    // What a killed earlier write left behind; every write of this store has ended.
    for (const auto& temporary : temporaries) ::unlinkat(fd, temporary.c_str(), 0);

    std::vector<TimePoint> moments;
    for (const auto& entry : present) moments.push_back(entry.second);
    const auto removed = moments_to_remove(moments, now, rule_);
    for (const auto& [old_name, moment] : present) {
        // Removal matches by moment, and the backup just written is never removed even if its
        // moment is among those returned.
        if (old_name == name || std::find(removed.begin(), removed.end(), moment) == removed.end()) continue;
        ::unlinkat(fd, old_name.c_str(), 0);
        counts_.erase(old_name);
    }
    // A modification time of 0 tells list to trust the cached count on a matching size alone.
    counts_.insert_or_assign(name, Counted{text.size(), 0, *task_count});
    return BackupInfo{name, now, text.size(), *task_count};
}

boost::system::result<std::vector<BackupInfo>> BackupStore::list() {
    std::vector<BackupInfo> backups;
    auto folder = open_folder(folder_);
    if (!folder) {
        // A folder that does not exist yet simply holds no backups.
        if (folder.error() == boost::system::errc::no_such_file_or_directory) return backups;
        return folder.error();
    }
    const int fd = (*folder)->get();
    for (const auto& [name, moment] : backup_names(fd, nullptr)) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        const auto size = static_cast<std::uint64_t>(info.st_size);
        auto known = counts_.find(name);
        // The cached count is reused only when the size matches and, where a time was recorded,
        // the modification time too; otherwise the file is read and parsed again.
        if (known == counts_.end() || known->second.size != size ||
            (known->second.modified_ns != 0 && known->second.modified_ns != modified_ns(info))) {
            struct stat read_info {};
            auto text = read_whole(fd, name, read_info);
            if (!text) continue;
            auto count = count_tasks(*text);
            // A file that is not an export text cannot be restored: not offered.
            if (!count) continue;
            // The stored time comes from the fstat of the file actually read, so it matches the
            // counted content.
            known = counts_.insert_or_assign(name, Counted{size, modified_ns(read_info), *count}).first;
        }
        backups.push_back({name, moment, size, known->second.task_count});
    }
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.moment > b.moment; });
    return backups;
}

boost::system::result<std::string> BackupStore::read(std::string_view name) {
    auto backups = list();
    if (!backups) return backups.error();
    // Going through list means only an existing regular file that parses as an export text can be
    // read, and a name moment_of rejects never appears there.
    const bool listed = std::any_of(backups->begin(), backups->end(), [&](const auto& b) { return b.name == name; });
    if (!listed) return error_code(BackupErrc::unknown_name);
    auto folder = open_folder(folder_);
    if (!folder) return folder.error();
    struct stat info {};
    return read_whole((*folder)->get(), std::string(name), info);
}

}  // namespace vortak::backup
