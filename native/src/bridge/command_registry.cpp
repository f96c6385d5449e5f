#include "shell/registry.hpp"

#include "chat/commands.hpp"
#include "shell/command_args.hpp"

#include <boost/asio/post.hpp>

#include <array>
#include <functional>

namespace vortak {

namespace {

using chat::CommandContext;

// A decoded call, ready to run on the runtime.
using Body = std::function<void(CommandDone)>;

// Reads the arguments it needs from `args` and returns the body bound to them;
// a problem stays in `args` and the body is then never run.
using Binder = Body (*)(const CommandContext&, ArgumentDecoder& args);

template <class F>
Body sync(F f) {
    return [f = std::move(f)](CommandDone done) { done(f()); };
}

struct Command {
    std::string_view name;
    Binder bind;
};

constexpr std::array kCommands{
    Command{"start_server",
            [](const CommandContext& ctx, ArgumentDecoder& a) -> Body {
                auto port = a.port("port");
                return sync([ctx, port] { return chat::start_server(ctx, port); });
            }},
    Command{"stop_server",
            [](const CommandContext& ctx, ArgumentDecoder&) -> Body {
                return [ctx](CommandDone done) { chat::stop_server(ctx, std::move(done)); };
            }},
    Command{"get_server_status",
            [](const CommandContext& ctx, ArgumentDecoder&) -> Body {
                return sync([ctx] { return chat::get_server_status(ctx); });
            }},
    Command{"connect_client",
            [](const CommandContext& ctx, ArgumentDecoder& a) -> Body {
                auto ip = a.text("ip");
                auto port = a.port("port");
                auto name = a.text("name");
                return sync([ctx, ip, port, name] { return chat::connect_client(ctx, ip, port, name); });
            }},
    Command{"send_message",
            [](const CommandContext& ctx, ArgumentDecoder& a) -> Body {
                auto msg = a.text("msg");
                return sync([ctx, msg] { return chat::send_message(ctx, msg); });
            }},
    Command{"disconnect_client",
            [](const CommandContext& ctx, ArgumentDecoder&) -> Body {
                return sync([ctx] { return chat::disconnect_client(ctx); });
            }},
    Command{"get_local_ip",
            [](const CommandContext& ctx, ArgumentDecoder&) -> Body {
                return sync([ctx] { return chat::get_local_ip(ctx); });
            }},
};

const Command* find_command(std::string_view name) {
    for (const auto& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

CommandRegistry::CommandRegistry(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state,
                                 AppHandle app)
    : runtime_(std::move(runtime)), state_(std::move(state)), app_(std::move(app)) {}

bool CommandRegistry::invoke(std::string_view name, const boost::json::value& args, CommandDone done) const {
    const Command* command = find_command(name);
    if (!command) return false;

    ArgumentDecoder decoder(args);
    Body body = command->bind(CommandContext{runtime_, state_, app_}, decoder);
    if (!decoder.ok()) {
        done(CommandOutcome::failure("Неверные аргументы команды " + std::string(name) + ": " + decoder.problem()));
        return true;
    }
    boost::asio::post(runtime_, [body = std::move(body), done = std::move(done)]() mutable { body(std::move(done)); });
    return true;
}

}  // namespace vortak
