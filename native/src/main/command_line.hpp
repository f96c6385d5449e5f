#pragma once
// What the program was asked to do on its command line: open (or show) the
// window, or run one verb on the store. Free of GTK: the verbs run without a
// display, and a forwarded command line is read with the same rules.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vortak::cli {

// Exit statuses of the command line (the window's own are in application.hpp).
inline constexpr int kRefusedStatus = 1;    // a verb could not be done; stderr says why
inline constexpr int kUsageStatus = 2;      // the command line itself is wrong
inline constexpr int kStoreBusyStatus = 3;  // another program of this user writes the store

struct OpenWindow {};
struct ShowHelp {};
struct ShowVersion {};
// `file` empty: standard output.
struct ExportTasks {
    std::string file;
};
struct ImportTasks {
    std::string file;
};
struct UsageError {
    std::string message;
};

using Invocation = std::variant<OpenWindow, ShowHelp, ShowVersion, ExportTasks, ImportTasks, UsageError>;

// `args` are the arguments after the program's name.
Invocation parse_command_line(const std::vector<std::string>& args);

// True for what is done on the store (export, import), as opposed to the
// window and the texts printed by the program itself.
bool is_store_verb(const Invocation& invocation) noexcept;

// The text of --help; `program` is the name it was started as.
std::string help_text(std::string_view program);

}  // namespace vortak::cli
