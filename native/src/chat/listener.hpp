#pragma once
// The accept loop of one bound listening socket, on a strand of its own.

#include "chat/hub.hpp"
#include "chat/session.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <functional>
#include <memory>

namespace vortak::chat {

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // `acceptor` is bound and listening, on a strand; `runtime` is where each
    // connection gets a strand of its own.
    Listener(boost::asio::ip::tcp::acceptor acceptor, boost::asio::any_io_executor runtime, std::shared_ptr<Hub> hub);

    void run();
    // Closes the listening socket (the port is free afterwards), then calls
    // `closed`; any thread.
    void close(std::function<void()> closed);

private:
    void accept_next();
    void on_accept(boost::system::error_code ec, Session::Socket socket);
    void pause_accepting(const boost::system::error_code& ec);

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer pause_;
    bool paused_ = false;  // out of descriptors since the last accepted connection
    boost::asio::any_io_executor runtime_;
    const std::shared_ptr<Hub> hub_;
};

}  // namespace vortak::chat
