#pragma once
// The chat's JSON messages: a union tagged by "type". The server reads what
// clients send and writes what it relays; both directions use these types.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vortak::chat {

struct Chat {
    std::string author;
    std::string text;
    std::string timestamp;
    bool operator==(const Chat&) const = default;
};

struct UserJoined {
    std::string name;
    std::vector<std::string> users;
    bool operator==(const UserJoined&) const = default;
};

struct UserLeft {
    std::string name;
    std::vector<std::string> users;
    bool operator==(const UserLeft&) const = default;
};

struct UsersList {
    std::vector<std::string> users;
    bool operator==(const UsersList&) const = default;
};

struct Error {
    std::string message;
    bool operator==(const Error&) const = default;
};

using WsMessage = std::variant<Chat, UserJoined, UserLeft, UsersList, Error>;

// Deeper nesting than this makes a frame invalid.
inline constexpr unsigned kMaxJsonDepth = 128;

// One frame's text as a message; nullopt for anything that is not exactly one
// JSON object of a known variant with every field of the right type (blanks
// around the object are fine, keys that are not fields are ignored). Text that
// does not start as an object is refused before any parsing, and the parse
// stops at parse_memory_limit().
std::optional<WsMessage> parse_ws_message(std::string_view text);

// The memory a parse of `bytes` of text may use. A chat line's tree is about
// the size of its text; input whose tree would be much larger (long arrays of
// small values) cannot be a message and is refused when it reaches this.
std::size_t parse_memory_limit(std::size_t bytes);

// Characters (code points) in UTF-8 text; a stray byte counts as one.
std::size_t utf8_length(std::string_view text);

// Compact JSON, "type" first, fields in declaration order, non-ASCII as UTF-8.
std::string serialize(const WsMessage& message);

}  // namespace vortak::chat
