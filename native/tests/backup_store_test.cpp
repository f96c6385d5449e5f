/*
 * Tests BackupStore on a fresh temporary folder. write checks that the text is an export object,
 * creates the folder and a file named after the moment, then rotates. list rebuilds the set from
 * the files, newest first, and read accepts only names on that list. The third constructor
 * argument injects the write call and a hook run before the rename. Through it the tests simulate
 * a kill before the temporary file is renamed, a full disk, and one-byte writes. The last tests
 * cover the default folder's environment rules and the texts shown for errors.
 */
#include "backup/backup_error.hpp"
#include "backup/backup_store.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vortak::backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Moments a minute apart on one UTC day, so only the keep-newest-ten rule of rotation applies.
TimePoint at_minute(int minute) {
    return time_point_cast<milliseconds>(sys_days{year{2026} / 3 / 20} + hours{10} + minutes{minute});
}

// Builds an export text with n tasks whose titles carry the marker; files are compared byte for
// byte with it, and markers tell old backups from new.
std::string export_text(int tasks, const std::string& marker = "") {
    std::string text = "{\n  \"tasks\": [";
    for (int i = 0; i < tasks; ++i) {
        text += i ? ",\n" : "\n";
        text += "    {\"id\": \"t";
        text += std::to_string(i);
        text += "\", \"title\": \"";
        text += marker;
        text += "\"}";
    }
    return text +
           "\n  ],\n  \"customTags\": [],\n  \"customColumns\": [],\n  \"exportedAt\": \"2026-03-20T10:00:00.000Z\"\n}";
}

// Reads the file's raw bytes, so any change the store made to the text would show.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every entry in the folder, backups or not, sorted so listings compare as sets.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BackupStoreTest : public testing::Test {
protected:
    // The backup folder lies below directories that do not exist yet, so the store must create its
    // own parents.
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "backup-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = backup_folder_under(root_ / "share" / "vortak7");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path folder_;
};

TEST_F(BackupStoreTest, WritesListsAndReadsBackInAPrivateFolder) {
    BackupStore store(folder_);
    // Listing before the folder exists succeeds with an empty list rather than an error.
    EXPECT_TRUE(store.list()->empty());  // no folder yet: nothing to list, no error

    const auto text = export_text(3, "первая");
    auto written = store.write(text, at_minute(1));
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_EQ(written->name, "vortak7-backup-2026-03-20T10-01-00-000Z.json");
    EXPECT_EQ(written->task_count, 3u);

    // Both the backup folder and its parent must be owner-only, and each file owner read and write
    // only.
    for (const auto& folder : {folder_.parent_path(), folder_}) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    EXPECT_EQ(fs::status(folder_ / written->name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(file_text(folder_ / written->name), text);

    ASSERT_TRUE(store.write(export_text(0), at_minute(2)));
    auto listed = store.list();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].task_count, 0u);  // newest first
    // Size is the text's length in bytes, and the moment is read back from the name.
    EXPECT_EQ((*listed)[1], (BackupInfo{written->name, at_minute(1), text.size(), 3}));
    EXPECT_EQ(store.read(written->name).value(), text);

    // A fresh store (the next start) counts from the files themselves.
    BackupStore again(folder_);
    // A new store lists the same backups, so the list comes from the files on disk, not from
    // memory of earlier writes.
    EXPECT_EQ(again.list().value(), listed.value());
}

// A folder that already exists with open permissions is narrowed to owner-only on the next write.
TEST_F(BackupStoreTest, AnOpenFolderMadeByHandIsClosedToOthers) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::all);
    BackupStore store(folder_);
    ASSERT_TRUE(store.write(export_text(1), at_minute(1)));
    EXPECT_EQ(fs::status(folder_).permissions(), fs::perms::owner_all);
}

// Minutes 0 to 12 give 13 backups on one day; the newest ten are minutes 12 down to 3, and the
// folder holds exactly those ten files with nothing left over.
TEST_F(BackupStoreTest, EachWriteRemovesWhatTheRotationNoLongerKeeps) {
    BackupStore store(folder_);
    for (int minute = 0; minute < 13; ++minute) ASSERT_TRUE(store.write(export_text(minute), at_minute(minute)));
    const auto listed = store.list().value();
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed.front().moment, at_minute(12));
    EXPECT_EQ(listed.back().moment, at_minute(3));
    EXPECT_EQ(names_in(folder_).size(), 10u);
}

// The text is checked before anything touches the disk: no refused text creates the folder.
TEST_F(BackupStoreTest, RefusesTextsThatAreNotExportObjects) {
    BackupStore store(folder_);
    for (const std::string text :
         {"", "not json", "[]", "{\"tasks\": {}}", "{\"customTags\": []}", "{\"tasks\": [] "}) {
        auto written = store.write(text, at_minute(1));
        ASSERT_FALSE(written) << text;
        EXPECT_EQ(written.error(), BackupErrc::not_export_text);
    }
    EXPECT_FALSE(fs::exists(folder_));
}

// The folder also holds three files the store must ignore: a non-backup name, a backup name with
// broken text, and a backup name linking outside the folder.
TEST_F(BackupStoreTest, ReadsOnlyNamesFromTheList) {
    BackupStore store(folder_);
    const auto kept = store.write(export_text(2), at_minute(1)).value();

    // Files in the folder that are not backups of this program.
    std::ofstream(folder_ / "notes.txt") << export_text(1);
    const std::string not_export = name_for(at_minute(5));
    std::ofstream(folder_ / not_export) << "half a backup {";
    const fs::path outside = root_ / "secret.json";
    std::ofstream(outside) << export_text(9, "secret");
    const std::string linked = name_for(at_minute(6));
    fs::create_symlink(outside, folder_ / linked);

    const auto listed = store.list().value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, kept.name);

    // Path forms, the ignored files, a well-formed name that was never written and the empty name
    // all get unknown_name, so a name is read only when it is on the list.
    for (const std::string& name :
         {std::string("../x"), std::string("../secret.json"), outside.string(), (folder_ / kept.name).string(),
          "./" + kept.name, kept.name + "/", std::string("notes.txt"), not_export, linked, name_for(at_minute(30)),
          std::string("")}) {
        auto text = store.read(name);
        ASSERT_FALSE(text) << name;
        EXPECT_EQ(text.error(), BackupErrc::unknown_name) << name;
        EXPECT_EQ(error_text(text.error()), "Резервная копия не найдена");
    }
    EXPECT_TRUE(store.read(kept.name));
}

TEST_F(BackupStoreTest, AKillBetweenWriteAndRenameLeavesTheOldSetIntact) {
    {
        BackupStore store(folder_);
        ASSERT_TRUE(store.write(export_text(1, "old"), at_minute(1)));
        ASSERT_TRUE(store.write(export_text(2, "old"), at_minute(2)));
    }
    const auto before = BackupStore(folder_).list().value();

    // The kill happens in a child process so the test survives it; the child's store raises
    // SIGKILL from the hook, after the temporary file is written but before the rename.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BackupStore store(folder_, {}, {.write = {}, .before_rename = [] { ::raise(SIGKILL); }});
        (void)store.write(export_text(3, "new"), at_minute(3));
        ::_exit(0);  // reached only if the hook did not run
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the child exited normally, the hook never ran and the rest would test nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed at the hook";

    BackupStore store(folder_);
    // The list and the contents of the old backups are unchanged.
    EXPECT_EQ(store.list().value(), before);
    for (const auto& backup : before) EXPECT_NE(store.read(backup.name).value().find("old"), std::string::npos);
    // The flushed temporary file is there, but never offered.
    const auto left = names_in(folder_);
    // Exactly one extra entry, the temporary file, which list never offers.
    EXPECT_EQ(left.size(), before.size() + 1);
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const auto& n) { return n.starts_with(kTemporaryPrefix); }));

    // The next write clears what the killed one left.
    ASSERT_TRUE(store.write(export_text(4), at_minute(4)));
    // One new backup was added and the leftover temporary file is gone, so the count grows by one,
    // not two.
    EXPECT_EQ(names_in(folder_).size(), before.size() + 1);
    EXPECT_EQ(store.list().value().size(), before.size() + 1);
}

TEST_F(BackupStoreTest, AFullDiskIsReportedAndChangesNothing) {
    ASSERT_TRUE(BackupStore(folder_).write(export_text(1), at_minute(1)));
    const auto before = names_in(folder_);

    // The disk fills after the first 100 bytes.
    std::size_t written = 0;
    // The first calls write up to 100 bytes in total; every later call fails with ENOSPC, as a
    // full disk would.
    auto filling = [&written](int fd, const void* data, std::size_t size) -> ssize_t {
        if (written >= 100) {
            errno = ENOSPC;
            return -1;
        }
        const auto n = ::write(fd, data, std::min<std::size_t>(size, 100 - written));
        written += static_cast<std::size_t>(n);
        return n;
    };
    // A 50-task text is far longer than 100 bytes, so the store's write loop runs into the failure
    // partway through.
    BackupStore store(folder_, {}, {.write = filling, .before_rename = {}});
    auto outcome = store.write(export_text(50), at_minute(2));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), boost::system::errc::no_space_on_device);
    EXPECT_EQ(error_text(outcome.error()), "Резервная копия не сохранена: нет места на диске");
    // The partial temporary file is removed and no backup is added or rotated away.
    EXPECT_EQ(names_in(folder_), before);
}

TEST_F(BackupStoreTest, ShortWritesStillWriteTheWholeText) {
    // Writes one byte per call whatever size is asked for, so the store must keep calling until
    // the whole text is written.
    auto byte_at_a_time = [](int fd, const void* data, std::size_t) { return ::write(fd, data, 1); };
    BackupStore store(folder_, {}, {.write = byte_at_a_time, .before_rename = {}});
    const auto text = export_text(5, "по байту");
    const auto info = store.write(text, at_minute(1)).value();
    EXPECT_EQ(store.read(info.name).value(), text);
}

TEST(BackupFolder, FollowsTheUserDataDirectory) {
    // Saves the two variables so they can be restored; other tests in the process read them.
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto data = keep("XDG_DATA_HOME"), home = keep("HOME");
    struct Case {
        const char* data;
        const char* home;
        const char* folder;
    };
    // An absolute XDG_DATA_HOME is used as given, while an empty, relative or unset one falls back
    // to HOME/.local/share.
    for (const Case& c :
         {Case{"/d/share", "/h", "/d/share/vortak7/backups"}, Case{"", "/h", "/h/.local/share/vortak7/backups"},
          Case{"relative/share", "/h", "/h/.local/share/vortak7/backups"},
          Case{nullptr, "/h", "/h/.local/share/vortak7/backups"}}) {
        if (c.data)
            ::setenv("XDG_DATA_HOME", c.data, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(default_backup_folder(), fs::path(c.folder)) << (c.data ? c.data : "(unset)");
    }
    // The saved values are restored, and a variable that was unset is unset again.
    if (data)
        ::setenv("XDG_DATA_HOME", data->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (home)
        ::setenv("HOME", home->c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(BackupErrorText, SaysWhatWentWrongInWords) {
    using boost::system::error_code;
    const auto sys = [](int e) { return error_code(e, boost::system::system_category()); };
    // Error codes map by meaning: a quota error reads as no space, and both a denied access and a
    // read-only file system read as no access.
    EXPECT_EQ(error_text(sys(EDQUOT)), "Резервная копия не сохранена: нет места на диске");
    EXPECT_EQ(error_text(sys(EACCES)), "Резервная копия не сохранена: нет доступа к папке резервных копий");
    EXPECT_EQ(error_text(sys(EROFS)), "Резервная копия не сохранена: нет доступа к папке резервных копий");
    EXPECT_EQ(error_text(BackupErrc::too_large), "Резервная копия не сохранена: данные слишком велики");
    // Errors without their own text get a general prefix followed by a description; rfind from
    // position 0 tests that prefix.
    EXPECT_EQ(error_text(sys(EIO)).rfind("Ошибка резервной копии: ", 0), 0u);
}

}  // namespace
}  // namespace vortak::backup
