// vortak7-chatd: the chat service of VORTAK-7 without a window. It runs the
// same server the desktop program starts with start_server, logs to the
// console and stops on SIGINT or SIGTERM.

#include "chat/chat_service.hpp"
#include "chat/descriptor_limit.hpp"
#include "chat/server.hpp"
#include "chatd/options.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <future>
#include <iostream>
#include <string>
#include <vector>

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

    // Declared first, so it goes last: its end stops the server and lets the
    // connections say goodbye with a close frame before the process ends.
    vortak::chat::ChatService service(
        {parsed.options.allowed_origins, vortak::chat::ServerLimits{}, parsed.options.log_messages, 0});
    vortak::AppHandle app;  // no window: the console lines are the whole log

    // Signals are caught from here on, before the server says it runs.
    asio::io_context signals_loop;
    asio::signal_set signals(signals_loop, SIGINT, SIGTERM);
    signals.async_wait([](boost::system::error_code, int) {});

    // The same path as the desktop program's start_server, with the bind's
    // outcome observed so that a port in use ends the process with status 1.
    // The server logs the port it bound, also the one the system chose.
    std::promise<bool> bound;
    vortak::chat::start_chat_server(service.executor(), service.state(), parsed.options.port, app,
                                    [&bound](auto result) { bound.set_value(result.has_value()); });
    if (!bound.get_future().get()) return 1;

    signals_loop.run();
    service.shut_down();
    return 0;
}
