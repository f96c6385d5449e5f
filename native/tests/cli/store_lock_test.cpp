/*
 * Checks StoreLock::acquire on a lock file inside a per-test temporary folder. Acquiring creates
 * the store folder with owner-only permissions and records the holder's process id. A second
 * holder, in this process or another one, is refused with the try-again error. The lock frees
 * itself when its holder goes away, even by SIGKILL. A failure that is not contention, such as a
 * folder that cannot be made, must come back as a different error.
 */
#include "main/store_lock.hpp"

#include <gtest/gtest.h>

#include <boost/system/errc.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vortak {
namespace {

namespace fs = std::filesystem;

class StoreLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps separate runs from sharing a folder. SetUp makes only root_, so
        // the first acquire has to create the store folder below it.
        root_ = fs::temp_directory_path() / ("vortak-lock-test-" + std::to_string(random()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path lock_file() const { return lock_file_in(root_ / "vortak7"); }

    fs::path root_;
};

// Tells contention apart from other failures: true only for an error equal to
// resource_unavailable_try_again, false for success and for any other error.
bool busy(const boost::system::result<StoreLock>& lock) {
    return !lock && lock.error() == boost::system::errc::resource_unavailable_try_again;
}

TEST_F(StoreLockTest, ASecondWriterIsRefusedUntilTheFirstLetsGo) {
    {
        auto first = StoreLock::acquire(lock_file());
        ASSERT_TRUE(first) << first.error().message();
        // The folder is made private to the user.
        struct stat info {};
        ASSERT_EQ(::stat((root_ / "vortak7").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(lock_holder(lock_file()), ::getpid());

        // Another open of the file counts as another writer, as another
        // process would.
        EXPECT_TRUE(busy(StoreLock::acquire(lock_file())));
        // Moving the lock keeps it held.
        StoreLock moved = std::move(*first);
        EXPECT_TRUE(busy(StoreLock::acquire(lock_file())));
    }
    // Both the moved-from and the moved-to lock are destroyed at the closing brace above, so the
    // lock is free again here.
    EXPECT_TRUE(StoreLock::acquire(lock_file()));
}

TEST_F(StoreLockTest, AnotherProcessIsRefusedAndAKilledHolderLeavesNoLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // The child reports over the pipe whether it got the lock, then pauses until killed, so it
        // holds the lock for the rest of the test.
        auto lock = StoreLock::acquire(lock_file());
        const char ok = lock ? '1' : '0';
        [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // Each side closed its unused end of the pipe, so if the child dies before writing, this read
    // sees end of file and returns 0 instead of blocking.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    EXPECT_TRUE(busy(StoreLock::acquire(lock_file())));
    EXPECT_EQ(lock_holder(lock_file()), child);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // SIGKILL runs no destructor, so this succeeds only because the lock goes with the dead
    // process. Waiting on the child first makes sure it is gone.
    auto after = StoreLock::acquire(lock_file());
    ASSERT_TRUE(after) << after.error().message();
    EXPECT_EQ(lock_holder(lock_file()), ::getpid());
}

TEST_F(StoreLockTest, AFolderThatCannotBeMadeIsAnErrorOfItsOwn) {
    // A file where the folder should be.
    {
        FILE* f = std::fopen((root_ / "vortak7").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    auto lock = StoreLock::acquire(lock_file());
    ASSERT_FALSE(lock);
    EXPECT_FALSE(busy(lock));
}

}  // namespace
}  // namespace vortak
