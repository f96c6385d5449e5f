#include "main/store_lock.hpp"

#include <boost/system/errc.hpp>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vortak {

namespace {

boost::system::error_code last_error() {
    return {errno, boost::system::system_category()};
}

}  // namespace

boost::system::result<StoreLock> StoreLock::acquire(const std::filesystem::path& lock_file) {
    const std::filesystem::path folder = lock_file.parent_path();
    std::error_code made;
    if (!folder.empty() && !std::filesystem::exists(folder, made)) {
        std::filesystem::create_directories(folder.parent_path(), made);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
    }
    // Close-on-exec: the web engine's helper processes outlive the program
    // by a moment and must not keep the lock.
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return last_error();
    StoreLock lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return boost::system::errc::make_error_code(boost::system::errc::resource_unavailable_try_again);
        return last_error();
    }
    // The holder's number, for the message of whoever is refused next. Only
    // informative: the lock is the flock, not this text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return lock;
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

StoreLock::~StoreLock() {
    // Closing the last descriptor of the open file releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

std::optional<pid_t> lock_holder(const std::filesystem::path& lock_file) {
    const int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got <= 0) return std::nullopt;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text, text + got, pid);
    if (ec != std::errc() || pid <= 0) return std::nullopt;
    return pid;
}

std::filesystem::path lock_file_in(const std::filesystem::path& data_folder) {
    return data_folder / "vortak7.lock";
}

}  // namespace vortak
