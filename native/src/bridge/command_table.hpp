#pragma once
// What a service offers the bridge: its commands by exact name, each with the
// decoding of its arguments and the body bound to them. A service builds its
// own table; the program's composition root joins the tables in one registry.

#include "bridge/argument_decoder.hpp"
#include "bridge/command_outcome.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vortak {

// A decoded call, ready to run on the runtime; calls `done` exactly once.
using CommandBody = std::function<void(CommandDone)>;

// Reads the arguments it needs from `args` and returns the body bound to them.
// A problem stays in `args`; the body is then never run.
using CommandBinder = std::function<CommandBody(ArgumentDecoder& args)>;

struct Command {
    std::string name;
    CommandBinder bind;
};

using CommandTable = std::vector<Command>;

// A body that answers with what `f` returns.
template <class F>
CommandBody answer_with(F f) {
    return [f = std::move(f)](CommandDone done) { done(f()); };
}

}  // namespace vortak
