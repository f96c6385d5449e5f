#pragma once
// An open file descriptor owned by one scope, and errno as an error code.

#include <boost/system/error_code.hpp>

#include <cerrno>
#include <unistd.h>

namespace vortak::backup {

inline boost::system::error_code last_error() {
    return {errno, boost::system::system_category()};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closing reports the last write-back error on some file systems.
    boost::system::error_code close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? boost::system::error_code{} : last_error();
    }

private:
    int fd_;
};

}  // namespace vortak::backup
