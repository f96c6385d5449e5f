#pragma once
// Writing a file so that a crash at any moment leaves either the old state
// of the folder or the new file complete, never a half-written one: the text
// goes to a temporary name, is flushed to disk, renamed into place, and the
// folder's entry is flushed too.

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vortak::backup {

// Points where tests step in: the write itself (to fail like a full disk),
// and the moment between the flushed temporary file and the rename.
struct WriteHooks {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<void()> before_rename;
};

// Temporary files start with this; a folder's reader ignores them.
inline constexpr std::string_view kTemporaryPrefix = ".partial-";

// Writes `text` as `name` inside the folder open as `folder_fd`, with mode
// 0600. On failure nothing of the new file is left behind and an existing
// file of that name is unchanged.
boost::system::error_code write_atomically(int folder_fd, const std::string& name, std::string_view text,
                                           const WriteHooks& hooks = {});

}  // namespace vortak::backup
