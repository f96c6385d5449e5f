#pragma once
// A WebSocket client for tests (Beast, client role), each call bounded by a
// time-out so that a faulty server fails a test instead of hanging it.

#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vortak::test {

using namespace std::chrono_literals;

class WsClient {
public:
    WsClient();
    ~WsClient();

    // Opens the connection to 127.0.0.1:port; with `origin`, the handshake
    // carries that Origin header like a browser's.
    boost::system::error_code connect(std::uint16_t port, std::optional<std::string> origin = std::nullopt);
    // Connects from `address` (a loopback address such as 127.0.0.2) instead
    // of the system's choice; call before connecting.
    boost::system::error_code bind_local(const std::string& address);
    // Only the TCP connection, for tests that speak raw bytes.
    boost::system::error_code connect_tcp(std::uint16_t port);
    boost::system::error_code send_raw(std::string_view bytes);
    // Raw bytes until the server closes the connection, or the time-out.
    std::string read_raw_until_closed(std::chrono::milliseconds timeout = 5s);

    // Splits outgoing messages into frames of `bytes` (0: one frame each).
    void fragment(std::size_t bytes);
    boost::system::error_code ping();

    // The HTTP status of the last handshake's answer.
    unsigned handshake_status() const { return handshake_status_; }

    boost::system::error_code send_text(std::string_view text);
    boost::system::error_code send_binary(std::string_view data);

    // The next text message; nullopt when none came in time or the
    // connection ended (see last_error()).
    std::optional<std::string> read(std::chrono::milliseconds timeout = 5s);
    // Expects nothing to arrive for `quiet`: returns what did arrive.
    std::optional<std::string> read_nothing(std::chrono::milliseconds quiet = 300ms);
    // Reads until the connection ends; the error that ended it, or
    // timed_out.
    boost::system::error_code wait_closed(std::chrono::milliseconds timeout = 5s);
    boost::system::error_code last_error() const { return last_error_; }

    // Ends the TCP connection with a reset (no close handshake, no FIN).
    void reset();

    // A clean close handshake.
    boost::system::error_code close();
    // The local address text "127.0.0.1:port", the server's key for us.
    std::string local_address() const;

private:
    template <class Start>
    boost::system::error_code run(Start&& start, std::chrono::milliseconds timeout);

    struct Connection;  // Beast's stream, kept out of this header
    std::unique_ptr<Connection> c_;
    unsigned handshake_status_ = 0;
    boost::system::error_code last_error_;
};

}  // namespace vortak::test
