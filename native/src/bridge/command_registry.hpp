#pragma once
// The bridge's command registry: exact command names, arguments decoded by key
// with exact JSON types and ranges, bodies run as tasks on the Asio runtime.
// Free of GTK, so it is tested headless.

#include "shell/events.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vortak {

class SharedServerState;  // chat/server_state.hpp

// A command's answer: a JSON success value, or the error text that the page
// receives as the promise's rejection value.
struct CommandOutcome {
    bool ok = false;
    boost::json::value value;  // when ok
    std::string error;         // when !ok

    static CommandOutcome success(boost::json::value v) { return {true, std::move(v), {}}; }
    static CommandOutcome failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

using CommandDone = std::function<void(CommandOutcome)>;

class CommandRegistry {
public:
    CommandRegistry(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state,
                    AppHandle app);

    // An unknown name (compared exactly, case-sensitively) returns false: the
    // call is not handled and `done` is never called. A known name returns
    // true and `done` is called exactly once: before invoke returns when the
    // arguments do not decode (the body never runs, nothing changes), else
    // from a runtime thread when the body finishes.
    bool invoke(std::string_view name, const boost::json::value& args, CommandDone done) const;

private:
    boost::asio::any_io_executor runtime_;
    std::shared_ptr<SharedServerState> state_;
    AppHandle app_;
};

}  // namespace vortak
