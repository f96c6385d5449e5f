#pragma once
// The chat service's log: a console line and a "server_log" event per entry.

#include "bridge/events.hpp"

#include <string>
#include <string_view>

namespace vortak {

// Every entry's text is first passed through escape_for_log(), so no name or
// chat line can start a line of its own or colour the console.

// "[INFO] " + text on standard output, then the event {"level":"info",...}.
void log_info(const AppHandle& app, std::string_view text);
// "[ERROR] " + text on standard error, then the event {"level":"error",...}.
void log_error(const AppHandle& app, std::string_view text);

// `text` with what could forge or restyle a console line written as visible
// escapes: C0 controls and DEL as \n, \r, \t or \xNN; C1 controls, line and
// paragraph separators and bidirectional overrides as \u{NNNN}; bytes that
// are not UTF-8 as \xNN. Everything else, including a backslash, stays.
std::string escape_for_log(std::string_view text);

// The event's payload: compact JSON {"level", "message"}, UTF-8 as is.
std::string server_log_payload(std::string_view level, std::string_view text);

}  // namespace vortak
