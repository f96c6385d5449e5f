#pragma once
// The chat service's log: a console line and a "server_log" event per entry.

#include "shell/events.hpp"

#include <string>
#include <string_view>

namespace vortak {

// "[INFO] " + text on standard output, then the event {"level":"info",...}.
void log_info(const AppHandle& app, std::string_view text);
// "[ERROR] " + text on standard error, then the event {"level":"error",...}.
void log_error(const AppHandle& app, std::string_view text);

// The event's payload: compact JSON {"level", "message"}, UTF-8 as is.
std::string server_log_payload(std::string_view level, std::string_view text);

}  // namespace vortak
