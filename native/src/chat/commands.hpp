#pragma once
// The bodies of the bridge commands of the chat service. Arguments arrive
// decoded; bodies run on the runtime and answer a success value or an error
// text.

#include "chat/server_state.hpp"
#include "shell/events.hpp"
#include "shell/registry.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vortak::chat {

struct CommandContext {
    boost::asio::any_io_executor runtime;
    std::shared_ptr<SharedServerState> state;
    AppHandle app;
};

// Starts the server task unless one runs; does not wait for the bind.
CommandOutcome start_server(const CommandContext& ctx, std::uint16_t port);
// Stops the running server; `done` is called once its port is free again.
void stop_server(const CommandContext& ctx, CommandDone done);
// The ServerStatus object: isRunning, port, user_count, users.
CommandOutcome get_server_status(const CommandContext& ctx);

CommandOutcome connect_client(const CommandContext& ctx, const std::string& ip, std::uint16_t port,
                              const std::string& name);
CommandOutcome send_message(const CommandContext& ctx, const std::string& msg);
CommandOutcome disconnect_client(const CommandContext& ctx);

// This machine's first non-loopback IPv4 address, as text.
CommandOutcome get_local_ip(const CommandContext& ctx);

}  // namespace vortak::chat
