#pragma once
// The store's writer lock: a lock file beside the store, held for as long as
// the program runs. The session bus already keeps to one program per store;
// this holds where there is no bus (a terminal over SSH, a cron job, a test
// without one) and against a program on another bus.

#include <boost/system/result.hpp>

#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace vortak {

class StoreLock {
public:
    // Creates the folder (private to the user) and the lock file if needed and
    // takes the lock without waiting. Fails with
    // errc::resource_unavailable_try_again while another process holds it.
    // The lock goes with the process: a killed program leaves none behind.
    static boost::system::result<StoreLock> acquire(const std::filesystem::path& lock_file);

    StoreLock(StoreLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

private:
    explicit StoreLock(int fd) noexcept : fd_(fd) {}
    int fd_ = -1;
};

// The process that wrote itself into the lock file as its holder, if it can
// be read; for the message that refuses a second writer.
std::optional<pid_t> lock_holder(const std::filesystem::path& lock_file);

// $data_folder/vortak7.lock
std::filesystem::path lock_file_in(const std::filesystem::path& data_folder);

}  // namespace vortak
