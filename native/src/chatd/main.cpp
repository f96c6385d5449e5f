// vortak7-chatd: the chat service of VORTAK-7 without a window. It runs the
// same server the desktop program starts with start_server, logs to the
// console and stops on SIGINT or SIGTERM.

#include "chat/commands.hpp"
#include "chat/descriptor_limit.hpp"
#include "chat/log.hpp"
#include "chat/server.hpp"
#include "chat/server_state.hpp"
#include "chatd/options.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <future>
#include <iostream>
#include <thread>

namespace {

namespace asio = boost::asio;

}  // namespace

int main(int argc, char** argv) {
    auto parsed = vortak::chatd::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) {
        std::cerr << "vortak7-chatd: " << *parsed.error << "\n" << vortak::chatd::kUsage;
        return 2;
    }
    if (parsed.options.help) {
        std::cout << vortak::chatd::kUsage;
        return 0;
    }
    if (parsed.options.version) {
        std::cout << vortak::chatd::version_line();
        return 0;
    }
    // An always-on host may hold thousands of connections, one descriptor each.
    vortak::chat::raise_descriptor_limit();

    asio::thread_pool runtime(std::max(2u, std::thread::hardware_concurrency()));
    auto state = vortak::make_server_state(parsed.options.allowed_origins);
    vortak::AppHandle app;  // no window: the console lines are the whole log
    vortak::chat::CommandContext ctx{runtime.get_executor(), state, app};

    // Signals are caught from here on, before the server says it runs.
    asio::io_context signals_loop;
    asio::signal_set signals(signals_loop, SIGINT, SIGTERM);
    signals.async_wait([](boost::system::error_code, int) {});

    // The same path as the desktop program's start_server, with the bind's
    // outcome observed so that a port in use ends the process with status 1.
    std::promise<bool> bound;
    vortak::chat::start_chat_server(ctx.runtime, state, parsed.options.port, app,
                                    [&bound](auto result) { bound.set_value(result.has_value()); });
    if (!bound.get_future().get()) {
        runtime.join();
        return 1;
    }

    signals_loop.run();

    std::promise<void> stopped;
    vortak::chat::stop_server(ctx, [&stopped](const vortak::CommandOutcome&) { stopped.set_value(); });
    stopped.get_future().wait();
    // Connections say goodbye with a close frame; the pool ends when the last
    // one is gone (or its grace period ran out).
    runtime.join();
    return 0;
}
