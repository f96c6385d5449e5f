/*
 * Implements the crash-safe write: the text goes to a per-process temporary name, is fsynced,
 * renamed over the target and the folder is fsynced. write_all drives the write loop, and
 * WriteHooks let tests replace write() or run code between the flushed temporary file and the
 * rename.
 */
#include "backup/atomic_file.hpp"

#include "backup/descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vortak::backup {

namespace {

// Loops because write may take fewer bytes than asked; EINTR retries, and a zero-byte write is
// reported as ENOSPC so the loop cannot spin forever.
boost::system::error_code write_all(int fd, std::string_view text, const WriteHooks& hooks) {
    while (!text.empty()) {
        const ssize_t n =
            hooks.write ? hooks.write(fd, text.data(), text.size()) : ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        if (n == 0) return {ENOSPC, boost::system::system_category()};
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

boost::system::error_code write_atomically(int folder_fd, const std::string& name, std::string_view text,
                                           const WriteHooks& hooks) {
    // The process id in the temporary name keeps two processes writing the same name from sharing
    // one temporary file.
    const std::string temporary = std::string(kTemporaryPrefix) + name + "." + std::to_string(::getpid());
    Descriptor file(
        ::openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) return last_error();

    auto ec = write_all(file.get(), text, hooks);
    if (!ec && ::fsync(file.get()) != 0) ec = last_error();
    // close runs even after an earlier failure so the descriptor is always released; its error is
    // kept only when nothing failed before it.
    if (auto close_ec = file.close(); !ec) ec = close_ec;
    if (!ec && hooks.before_rename) hooks.before_rename();
    if (!ec && ::renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0) ec = last_error();
    // Every failure path removes the temporary name, so only the rename ever makes new content
    // visible under `name`.
    if (ec) {
        ::unlinkat(folder_fd, temporary.c_str(), 0);
        return ec;
    }
    // The rename is durable only once the folder itself is flushed.
    if (::fsync(folder_fd) != 0) return last_error();
    return {};
}

}  // namespace vortak::backup
