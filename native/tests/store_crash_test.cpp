// The store after the worst: a program killed in the middle of a change, a
// file found damaged at start, a disk that refuses writes, a store that
// cannot be opened at all.

#include "backup/backup_store.hpp"
#include "support/store_fixture.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vortak::store {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

using StoreCrash = test::StoreFolder;

// This returns the file's bytes unchanged, which the damage test needs for its byte-for-byte
// comparison.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits up to a minute for one byte on `fd`.
bool wait_for_byte(int fd) {
    // The 60,000 ms timeout ends the wait even if the child dies or hangs; if the write end closes
    // first, read returns 0 and this reports false.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60'000) != 1) return false;
    char c;
    return ::read(fd, &c, 1) == 1;
}

struct KillCase {
    const char* name;
    bool after_commit;  // killed once the commit returned, else just before it
};

TEST_F(StoreCrash, AProgramKilledInAChangeLeavesItAbsentOrWhole) {
    for (auto c : {KillCase{"before the commit", false}, KillCase{"after the commit", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data folder.
        fs::remove_all(data_);
        {
            // The store sits in its own scope, so it is closed before the fork and the child opens
            // the file itself.
            auto store = make_store();
            ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("a", "old")}},
                                                 json::object{{"op", "put_task"}, {"task", task("b")}}}));
        }
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            auto options = this->options();
            // The child writes one byte so the parent knows it reached the chosen point, then
            // pauses forever until SIGKILL arrives.
            auto tell_and_wait = [fd = pipe_fds[1]] {
                (void)!::write(fd, "x", 1);
                for (;;) ::pause();
            };
            // In the "before" case the hook fires inside apply, just before the commit; in the
            // "after" case the byte is sent only once apply has returned.
            if (!c.after_commit) options.before_commit = tell_and_wait;
            StoreService store(options);
            json::array ops{json::object{{"op", "put_task"}, {"task", task("a", "new")}},
                            json::object{{"op", "delete_task"}, {"id", "b"}},
                            json::object{{"op", "put_task"}, {"task", task("c")}}};
            // Two thousand extra puts make the change large, so a kill has a big partial write to
            // leave behind.
            for (int i = 0; i < 2000; ++i)
                ops.push_back(json::object{{"op", "put_task"}, {"task", task("n" + std::to_string(i))}});
            // Exit code 3 without a byte closes the pipe, so the parent sees told false rather
            // than waiting out the full minute.
            if (!store.apply(ops)) ::_exit(3);
            tell_and_wait();
        }
        ::close(pipe_fds[1]);
        bool told = wait_for_byte(pipe_fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe_fds[0]);
        ASSERT_TRUE(told) << "the child never reached its change";
        // WIFSIGNALED confirms the child died by the kill and did not exit on its own.
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_EQ(test::quick_check(options().file), "ok");
        auto state = make_store()->read_all();
        ASSERT_TRUE(state) << state.error().text;
        auto list = ids(*state);
        if (c.after_commit) {
            // The whole change gives 2002 tasks: "a" keeps first place with its new title, "b" is
            // gone, "c" follows, then the 2000 n tasks.
            ASSERT_EQ(list.size(), 2002u);
            EXPECT_EQ(list[0], "a");
            EXPECT_EQ(list[1], "c");
            EXPECT_EQ(state->tasks[0].at("title"), "new");
        } else {
            EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
            EXPECT_EQ(state->tasks[0].at("title"), "old");
        }
    }
}

struct DamageCase {
    const char* name;
    std::streamoff offset;  // where garbage overwrites the file
    bool with_backup;
};

TEST_F(StoreCrash, ADamagedFileIsKeptAsideAndTheStoreRebuiltFromTheNewestBackup) {
    // Offset 0 overwrites the file's start, offset 4096 the second 4096-byte block; the third case
    // has no backups at all.
    const DamageCase cases[] = {
        {"header overwritten", 0, true},
        {"a page of the task table overwritten", 4096, true},
        {"no backup to rebuild from", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        {
            auto store = make_store();
            json::array ops;
            // Three hundred tasks make the file long enough to reach past offset 4096.
            for (int i = 0; i < 300; ++i)
                ops.push_back(json::object{{"op", "put_task"}, {"task", task("t" + std::to_string(i))}});
            ASSERT_TRUE(store->apply(ops));
        }
        if (c.with_backup) {
            // Two backups are written: one 30 hours old and one current, and the rebuild must use
            // the current one.
            backup::BackupStore backups(options().backup_folder);
            auto older = json::object{{"tasks", json::array{task("old")}}, {"customTags", json::array{}}};
            auto newer = json::object{{"tasks", json::array{task("x", "из копии"), task("y"), task("x", "повтор")}},
                                      {"customTags", json::array{"работа"}},
                                      {"customColumns", json::array{"testing"}}};
            auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
            ASSERT_TRUE(backups.write(json::serialize(older), now - std::chrono::hours(30)));
            ASSERT_TRUE(backups.write(json::serialize(newer), now));
        }
        const auto file = options().file;
        {
            // Opening with in and out together does not truncate, so only the 4096 bytes at the
            // offset are replaced.
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(c.offset);
            std::string garbage(4096, '\x5a');
            f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
        const std::string damaged = read_file(file);

        auto store = make_store();
        auto state = store->read_all();
        ASSERT_TRUE(state) << state.error().text;
        ASSERT_TRUE(state->notice);
        EXPECT_NE(state->notice->find("повреждено"), std::string::npos) << *state->notice;

        std::vector<fs::path> kept;
        // The damaged file is kept once in the data folder under a name containing ".damaged-", is
        // byte-identical to the damaged file, and is named in the notice.
        for (const auto& entry : fs::directory_iterator(data_))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(read_file(kept[0]), damaged);
        EXPECT_NE(state->notice->find(kept[0].filename().string()), std::string::npos) << *state->notice;

        if (c.with_backup) {
            auto list = ids(*state);
            // From the newer backup: x and y keep their ids, the repeated x gets a new id but
            // keeps its title, and tags and columns become values holding compact list text.
            ASSERT_EQ(list.size(), 3u);
            EXPECT_EQ(list[0], "x");
            EXPECT_EQ(list[1], "y");
            EXPECT_NE(list[2], "x");  // a repeated id gets a fresh one
            EXPECT_EQ(state->tasks[2].at("title"), "повтор");
            EXPECT_EQ(state->values.at("vortak7_tags"), R"(["работа"])");
            EXPECT_EQ(state->values.at("vortak7_columns"), R"(["testing"])");
        } else {
            EXPECT_TRUE(state->tasks.empty());
            EXPECT_NE(state->notice->find("не нашлось"), std::string::npos);
        }
        // Said once.
        auto second = store->read_all();
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->notice);
        EXPECT_EQ(test::quick_check(file), "ok");
    }
}

// While alive, no file of this process may grow past `bytes`: the kernel
// refuses the write as a full disk would (a short write, then none).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of killing the
    // test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // The saved limit and signal handler are restored, so later writes are no longer capped.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(StoreCrash, AWriteTheDiskRefusesIsReportedAndLeavesTheStoreWhole) {
    auto store = make_store();
    ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("a")}},
                                         json::object{{"op", "put_task"}, {"task", task("b")}}}));
    // 2 << 20 is a title of 2 MiB, and 512 << 10 caps files at 512 KiB, so this change cannot fit.
    const std::string big_title(2 << 20, 'x');
    {
        FileSizeLimit limit(512 << 10);
        ASSERT_TRUE(limit.ok());
        auto refused = store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("b", "изменена")}},
                                                json::object{{"op", "put_task"}, {"task", task("c", big_title)}}});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text.rfind("Изменения не сохранены: ", 0), 0u) << refused.error().text;
        // Still refusing, the store reads as it was before the refused change.
        auto state = store->read_all();
        ASSERT_TRUE(state) << state.error().text;
        EXPECT_EQ(ids(*state), (std::vector<std::string>{"a", "b"}));
        // The refused call also renamed "b", yet b keeps its earlier title "задача", so no part of
        // the refused change was kept.
        EXPECT_EQ(state->tasks.at(1).at("title"), "задача");
    }
    // Space again: the same change goes through, and the file is sound.
    ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("c", big_title)}}}));
    // The store is closed before quick_check, so the check reads the file as it is left on disk.
    store.reset();
    EXPECT_EQ(test::quick_check(options().file), "ok");
    auto reopened = make_store()->read_all();
    ASSERT_TRUE(reopened) << reopened.error().text;
    EXPECT_EQ(ids(*reopened), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StoreCrash, AStoreThatCannotBeOpenedFailsWithAReasonAndOverwritesNothing) {
    // The data folder's place taken by a file: nothing can be made there.
    fs::create_directories(root_);
    { std::ofstream(root_ / "vortak7") << "not a folder"; }
    // Making the store succeeds here; the failure surfaces only on its first use.
    auto store = make_store();
    auto state = store->read_all();
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error().text.rfind("Хранилище недоступно: ", 0), 0u) << state.error().text;
    // Even an empty list of operations fails, because the store cannot be opened.
    EXPECT_FALSE(store->apply(json::array{}));
    EXPECT_FALSE(store->export_text(std::chrono::system_clock::now()));
    EXPECT_EQ(read_file(root_ / "vortak7"), "not a folder");

    // The store file's place taken by a folder.
    fs::remove(root_ / "vortak7");
    // A directory with a child inside takes the store file's path, so that path cannot be opened
    // or replaced as a file.
    fs::create_directories(options().file / "inside");
    auto second = make_store()->read_all();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().text.rfind("Хранилище недоступно: ", 0), 0u) << second.error().text;
    EXPECT_TRUE(fs::is_directory(options().file / "inside"));
}

}  // namespace
}  // namespace vortak::store
