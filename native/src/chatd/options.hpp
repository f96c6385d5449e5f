#pragma once
// The headless chat server's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortak::chatd {

struct Options {
    std::uint16_t port = 8765;
    std::vector<std::string> allowed_origins;  // besides the program's own
    bool log_messages = false;                 // peers' chat lines in the log
    bool help = false;
    bool version = false;
};

inline constexpr const char* kUsage =
    "usage: vortak7-chatd [--port N] [--allow-origin ORIGIN]... [--log-messages]\n"
    "  --port N               listen on 0.0.0.0:N (default 8765; 0 picks a free port)\n"
    "  --allow-origin ORIGIN  also accept browser handshakes from ORIGIN, e.g. http://127.0.0.1:5173\n"
    "  --log-messages         also log what peers say (by default only who joined and left)\n"
    "  -h, --help             print this and exit\n"
    "  --version              print the version and exit\n";

// What --version prints: the program's name and version, one line.
std::string version_line();

// The options, or a one-line description of what is wrong.
struct ParseResult {
    Options options;
    std::optional<std::string> error;  // set when the command line is wrong
};

ParseResult parse_options(const std::vector<std::string>& args);

}  // namespace vortak::chatd
