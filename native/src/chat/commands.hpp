#pragma once
// The chat service's bridge commands: their bodies, and the table that offers
// them to the bridge. Arguments arrive decoded; bodies run on the runtime and
// answer a success value or an error text.

#include "bridge/command_table.hpp"
#include "bridge/events.hpp"
#include "chat/server_state.hpp"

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

// start_server, stop_server, get_server_status, connect_client, send_message,
// disconnect_client and get_local_ip, bound to `ctx`.
CommandTable command_table(CommandContext ctx);

// Starts the server task unless one runs or starts; answers after the bind:
// {"port": the bound port (the one the system chose when 0 was asked for),
// "message"}, or the reason in words ("Ошибка запуска сервера: ...").
void start_server(const CommandContext& ctx, std::uint16_t port, CommandDone done);
// Stops the running server, or the one still binding; `done` is called once
// its port is free again.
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
