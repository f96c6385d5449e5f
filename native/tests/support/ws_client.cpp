/*
 * A blocking WebSocket test client built on a private io_context that runs only inside each call.
 * Each operation starts one asynchronous Beast or Asio action and runs the context until the
 * action completes or its time-out passes. On time-out the socket is cancelled, the cancelled
 * action is run to its end, and timed_out is returned. Besides framed text and binary messages,
 * the client can write and read raw bytes on the TCP stream, bind a chosen local address, split
 * outgoing frames and drop the connection with a reset.
 */
#include "support/ws_client.hpp"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <cstddef>

namespace vortak::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

struct WsClient::Connection {
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream, false> ws{ioc};
    beast::flat_buffer buffer;
};

WsClient::WsClient() : c_(std::make_unique<Connection>()) {
    // Large test messages go out as one frame.
    c_->ws.auto_fragment(false);
    c_->ws.read_message_max(0);  // the client reads whatever the server sends
}

WsClient::~WsClient() {
    error_code ignored;
    beast::get_lowest_layer(c_->ws).socket().close(ignored);
}

template <class Start>
error_code WsClient::run(Start&& start, std::chrono::milliseconds timeout) {
    std::optional<error_code> result;
    start([&result](error_code ec, auto&&...) { result = ec; });
    c_->ioc.restart();
    c_->ioc.run_for(timeout);
    if (!result) {
        // Cancel what is still waiting, then let it finish.
        error_code ignored;
        beast::get_lowest_layer(c_->ws).socket().cancel(ignored);
        c_->ioc.restart();
        // Run without a limit so the cancelled handler fires while `result` and the captured
        // locals are still alive.
        c_->ioc.run();
        return asio::error::timed_out;
    }
    return *result;
}

error_code WsClient::bind_local(const std::string& address) {
    auto& socket = beast::get_lowest_layer(c_->ws).socket();
    error_code ec;
    // The socket is opened here only if it is not open yet, and port 0 lets the system pick the
    // local port. connect_tcp then connects this open, bound socket.
    if (!socket.is_open() && socket.open(asio::ip::tcp::v4(), ec)) return ec;
    socket.bind({asio::ip::make_address_v4(address, ec), 0}, ec);
    return ec;
}

error_code WsClient::connect_tcp(std::uint16_t port) {
    asio::ip::tcp::endpoint server(asio::ip::make_address_v4("127.0.0.1"), port);
    return run([&](auto handler) { beast::get_lowest_layer(c_->ws).async_connect(server, handler); }, 5s);
}

error_code WsClient::send_raw(std::string_view bytes) {
    return run(
        [&](auto handler) {
            asio::async_write(beast::get_lowest_layer(c_->ws), asio::buffer(bytes.data(), bytes.size()), handler);
        },
        5s);
}

// Reads until the peer closes or the time-out passes. last_error_ then holds why it stopped, and
// whatever bytes arrived are returned either way.
std::string WsClient::read_raw_until_closed(std::chrono::milliseconds timeout) {
    std::string data;
    auto buffer = asio::dynamic_buffer(data);
    last_error_ =
        run([&](auto handler) { asio::async_read(beast::get_lowest_layer(c_->ws), buffer, handler); }, timeout);
    return data;
}

// A value of 0 turns splitting off; any other value sends frames of at most that many bytes.
void WsClient::fragment(std::size_t bytes) {
    c_->ws.auto_fragment(bytes != 0);
    if (bytes != 0) c_->ws.write_buffer_bytes(bytes);
}

error_code WsClient::ping() {
    return run([&](auto handler) { c_->ws.async_ping({}, handler); }, 5s);
}

error_code WsClient::connect(std::uint16_t port, std::optional<std::string> origin) {
    error_code ec = connect_tcp(port);
    if (ec) return ec;
    if (origin) {
        c_->ws.set_option(websocket::stream_base::decorator(
            [o = *origin](websocket::request_type& req) { req.set(http::field::origin, o); }));
    }
    websocket::response_type res;
    ec = run([&](auto handler) { c_->ws.async_handshake(res, "127.0.0.1:" + std::to_string(port), "/", handler); }, 5s);
    // The status is kept even when the handshake fails, so a test can see the HTTP code of a
    // refusal.
    handshake_status_ = res.result_int();
    return ec;
}

error_code WsClient::send_text(std::string_view text) {
    c_->ws.text(true);
    return run([&](auto handler) { c_->ws.async_write(asio::buffer(text.data(), text.size()), handler); }, 60s);
}

error_code WsClient::send_binary(std::string_view data) {
    c_->ws.binary(true);
    return run([&](auto handler) { c_->ws.async_write(asio::buffer(data.data(), data.size()), handler); }, 60s);
}

std::optional<std::string> WsClient::read(std::chrono::milliseconds timeout) {
    // The buffer is emptied first so the result holds only the message read now.
    c_->buffer.consume(c_->buffer.size());
    last_error_ = run([&](auto handler) { c_->ws.async_read(c_->buffer, handler); }, timeout);
    if (last_error_) return std::nullopt;
    return beast::buffers_to_string(c_->buffer.data());
}

std::optional<std::string> WsClient::read_nothing(std::chrono::milliseconds quiet) {
    return read(quiet);
}

error_code WsClient::wait_closed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return asio::error::timed_out;
        // Each read gets only what is left of the one deadline, and messages still arriving are
        // discarded until a read fails.
        if (!read(left)) return last_error_;
    }
}

void WsClient::reset() {
    auto& socket = beast::get_lowest_layer(c_->ws).socket();
    error_code ignored;
    // Linger on with a time of 0 makes close reset the connection instead of closing it in order.
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
}

error_code WsClient::close() {
    return run([&](auto handler) { c_->ws.async_close(websocket::close_code::normal, handler); }, 5s);
}

std::string WsClient::local_address() const {
    error_code ec;
    auto ep = beast::get_lowest_layer(c_->ws).socket().local_endpoint(ec);
    return ep.address().to_string() + ":" + std::to_string(ep.port());
}

}  // namespace vortak::test
