/*
 * Keeps the services' binders by exact name. invoke decodes the arguments on the caller's thread,
 * answers a decoding problem at once, and otherwise posts the bound body to the runtime.
 */
#include "bridge/command_registry.hpp"

#include <boost/asio/post.hpp>

#include <stdexcept>
#include <utility>

namespace vortak {

CommandRegistry::CommandRegistry(boost::asio::any_io_executor runtime) : runtime_(std::move(runtime)) {}

void CommandRegistry::add(CommandTable table) {
    // Every name is checked, against both the registered commands and earlier entries of this same
    // table, before anything is inserted. A throw therefore leaves commands_ unchanged.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& name = table[i].name;
        bool repeated = commands_.contains(name);
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = table[j].name == name;
        if (repeated) throw std::logic_error("command registered twice: " + name);
    }
    for (auto& command : table) commands_.emplace(std::move(command.name), std::move(command.bind));
}

bool CommandRegistry::invoke(std::string_view name, const boost::json::value& args, CommandDone done) const {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return false;

    ArgumentDecoder decoder(args);
    CommandBody body = found->second(decoder);
    if (auto problem = decoder.problem()) {
        done(command_failure("Неверные аргументы команды " + std::string(name) + ": " + *problem));
        return true;
    }
    // The body and done are moved into the posted task, so the body calls done later on a runtime
    // thread.
    boost::asio::post(runtime_, [body = std::move(body), done = std::move(done)]() mutable { body(std::move(done)); });
    return true;
}

}  // namespace vortak
