#pragma once
// The chat server task: bind "0.0.0.0:" + port, mark the state running, log
// the bound port and accept connections until stop_server.

#include "chat/server_state.hpp"
#include "bridge/events.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/result.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace vortak::chat {

// Told the outcome of the bind: the bound endpoint (its real port, also when
// 0 was asked for) or the error. For the headless server and tests.
using BindObserver = std::function<void(boost::system::result<boost::asio::ip::tcp::endpoint>)>;

// Spawns the server task of start `id` (from state->begin_start) on `runtime`
// and returns at once. A bind failure is logged; a stop that came during the
// bind makes the outcome operation_aborted.
void start_chat_server(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, ServerId id,
                       std::uint16_t port, AppHandle app, BindObserver observer);
// The same for a new start, beside any other; once the service is shut down
// the observer hears operation_aborted at once.
void start_chat_server(boost::asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state,
                       std::uint16_t port, AppHandle app, BindObserver observer = {});

}  // namespace vortak::chat
