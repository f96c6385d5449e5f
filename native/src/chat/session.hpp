#pragma once
// One accepted chat connection, as the hub and the listener see it. The
// WebSocket machinery lives in session.cpp only, so including this header
// costs little.

#include "chat/frame.hpp"

#include <boost/asio/ip/tcp.hpp>

#include <memory>

namespace vortak::chat {

class Hub;

class Session {
public:
    using Socket = boost::asio::ip::tcp::socket;

    virtual ~Session() = default;

    // Starts the handshake; call once, after the hub accepted the session.
    virtual void run() = 0;
    // Queues one encoded frame; any thread.
    virtual void deliver(Frame frame) = 0;
    // Sends a close frame (or drops a connection still in its handshake);
    // any thread.
    virtual void stop() = 0;
};

// `socket` must have been accepted onto a strand of its own.
std::shared_ptr<Session> make_session(Session::Socket socket, std::shared_ptr<Hub> hub);

}  // namespace vortak::chat
