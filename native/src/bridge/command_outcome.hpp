#pragma once
// A bridge command's answer: a JSON success value, or the error text that the
// page receives as the promise's rejection value.

#include <boost/json/value.hpp>
#include <boost/system/result.hpp>

#include <functional>
#include <string>
#include <utility>

namespace boost {
struct source_location;
}

namespace vortak {

// The text the page's promise is rejected with (Russian, shown to the user).
struct CommandError {
    std::string text;
    bool operator==(const CommandError&) const = default;
};

// Reached only by calling value() on a failure; found by argument-dependent
// lookup from boost::system::result.
[[noreturn]] void throw_exception_from_error(const CommandError& error, const boost::source_location& where);

using CommandOutcome = boost::system::result<boost::json::value, CommandError>;

// Answers a call exactly once, from whichever thread the command finished on.
using CommandDone = std::function<void(CommandOutcome)>;

inline CommandOutcome command_failure(std::string text) {
    return CommandOutcome(boost::system::in_place_error, CommandError{std::move(text)});
}

}  // namespace vortak
