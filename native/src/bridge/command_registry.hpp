#pragma once
// The bridge's command registry: the joined command tables of the services,
// looked up by exact name, with bodies run as tasks on the Asio runtime.
// Free of GTK, so it is tested headless.

#include "bridge/command_table.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/fwd.hpp>

#include <map>
#include <string>
#include <string_view>

namespace vortak {

class CommandRegistry {
public:
    explicit CommandRegistry(boost::asio::any_io_executor runtime);

    // Joins a service's table. Two commands of one name are an assembly
    // mistake: throws std::logic_error and adds nothing of `table`.
    void add(CommandTable table);

    // An unknown name (compared exactly, case-sensitively) returns false: the
    // call is not handled and `done` is never called. A known name returns
    // true and `done` is called exactly once: before invoke returns when the
    // arguments do not decode (the body never runs, nothing changes), else
    // from a runtime thread when the body finishes.
    bool invoke(std::string_view name, const boost::json::value& args, CommandDone done) const;

private:
    boost::asio::any_io_executor runtime_;
    std::map<std::string, CommandBinder, std::less<>> commands_;
};

}  // namespace vortak
