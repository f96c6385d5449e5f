#pragma once
// The chat service's log: a console line and a "server_log" event per entry.

#include "bridge/events.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace vortak {

// The most of a peer's text (a chat line, a name, a header) one log line
// carries: a peer's 64 MiB message must not become a 64 MiB console line and
// page event.
inline constexpr std::size_t kMaxPeerTextChars = 200;
// The most any log line carries, whatever it is made of.
inline constexpr std::size_t kMaxLogLineChars = 1000;

// Every entry's text is first clipped to kMaxLogLineChars and passed through
// escape_for_log(), so no name or chat line can start a line of its own,
// colour the console or fill it. Callers clip a peer's text with
// clip_for_log() where they put it into a line.

// "[INFO] " + text on standard output, then the event {"level":"info",...}.
void log_info(const AppHandle& app, std::string_view text);
// "[ERROR] " + text on standard error, then the event {"level":"error",...}.
void log_error(const AppHandle& app, std::string_view text);

// `text` with what could forge or restyle a console line written as visible
// escapes: C0 controls and DEL as \n, \r, \t or \xNN; C1 controls, line and
// paragraph separators and bidirectional overrides as \u{NNNN}; bytes that
// are not UTF-8 as \xNN. Everything else, including a backslash, stays.
std::string escape_for_log(std::string_view text);

// `text` whole when it has at most `max_chars` characters; otherwise its
// first `max_chars`, "…" and its full length: "… (всего символов: N)". A
// byte that is not UTF-8 counts as one character.
std::string clip_for_log(std::string_view text, std::size_t max_chars = kMaxPeerTextChars);

// The event's payload: compact JSON {"level", "message"}, UTF-8 as is.
std::string server_log_payload(std::string_view level, std::string_view text);

}  // namespace vortak
