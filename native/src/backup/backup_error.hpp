#pragma once
// Failures of the backup service of its own kind, beside the system's errno
// codes, and the Russian text the page shows for any of them.

#include <boost/system/error_code.hpp>

#include <string>
#include <type_traits>

namespace vortak::backup {

enum class BackupErrc {
    not_export_text = 1,  // the text handed over is not the export format's object
    too_large,            // the text is larger than any backup is allowed to be
    unknown_name,         // no backup of that name in the list
};

const boost::system::error_category& backup_category();

inline boost::system::error_code make_error_code(BackupErrc e) {
    return {static_cast<int>(e), backup_category()};
}

// What the page shows: a full disk, a missing permission or any other
// failure, each in words, with the system's own message for the rest.
std::string error_text(const boost::system::error_code& ec);

}  // namespace vortak::backup

template <>
struct boost::system::is_error_code_enum<vortak::backup::BackupErrc> : std::true_type {};
