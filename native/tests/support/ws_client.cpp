#include "support/ws_client.hpp"

#include <boost/asio/error.hpp>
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

WsClient::WsClient() : ws_(ioc_) {
    // Large test messages go out as one frame.
    ws_.auto_fragment(false);
    ws_.read_message_max(0);  // the client reads whatever the server sends
}

WsClient::~WsClient() {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

template <class Start>
error_code WsClient::run(Start&& start, std::chrono::milliseconds timeout) {
    std::optional<error_code> result;
    start([&result](error_code ec, auto&&...) { result = ec; });
    ioc_.restart();
    ioc_.run_for(timeout);
    if (!result) {
        // Cancel what is still waiting, then let it finish.
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().cancel(ignored);
        ioc_.restart();
        ioc_.run();
        return asio::error::timed_out;
    }
    return *result;
}

error_code WsClient::connect_tcp(std::uint16_t port) {
    asio::ip::tcp::endpoint server(asio::ip::make_address_v4("127.0.0.1"), port);
    return run([&](auto handler) { beast::get_lowest_layer(ws_).async_connect(server, handler); }, 5s);
}

error_code WsClient::send_raw(std::string_view bytes) {
    return run([&](auto handler) { asio::async_write(beast::get_lowest_layer(ws_), asio::buffer(bytes.data(), bytes.size()), handler); }, 5s);
}

std::string WsClient::read_raw_until_closed(std::chrono::milliseconds timeout) {
    std::string data;
    auto buffer = asio::dynamic_buffer(data);
    last_error_ = run([&](auto handler) { asio::async_read(beast::get_lowest_layer(ws_), buffer, handler); }, timeout);
    return data;
}

void WsClient::fragment(std::size_t bytes) {
    ws_.auto_fragment(bytes != 0);
    if (bytes != 0) ws_.write_buffer_bytes(bytes);
}

error_code WsClient::ping() {
    return run([&](auto handler) { ws_.async_ping({}, handler); }, 5s);
}

error_code WsClient::connect(std::uint16_t port, std::optional<std::string> origin) {
    error_code ec = connect_tcp(port);
    if (ec) return ec;
    if (origin) {
        ws_.set_option(websocket::stream_base::decorator(
            [o = *origin](websocket::request_type& req) { req.set(http::field::origin, o); }));
    }
    websocket::response_type res;
    ec = run([&](auto handler) { ws_.async_handshake(res, "127.0.0.1:" + std::to_string(port), "/", handler); }, 5s);
    handshake_status_ = res.result_int();
    return ec;
}

error_code WsClient::send_text(std::string_view text) {
    ws_.text(true);
    return run([&](auto handler) { ws_.async_write(asio::buffer(text.data(), text.size()), handler); }, 60s);
}

error_code WsClient::send_binary(std::string_view data) {
    ws_.binary(true);
    return run([&](auto handler) { ws_.async_write(asio::buffer(data.data(), data.size()), handler); }, 60s);
}

std::optional<std::string> WsClient::read(std::chrono::milliseconds timeout) {
    buffer_.consume(buffer_.size());
    last_error_ = run([&](auto handler) { ws_.async_read(buffer_, handler); }, timeout);
    if (last_error_) return std::nullopt;
    return beast::buffers_to_string(buffer_.data());
}

std::optional<std::string> WsClient::read_nothing(std::chrono::milliseconds quiet) {
    return read(quiet);
}

error_code WsClient::wait_closed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return asio::error::timed_out;
        if (!read(left)) return last_error_;
    }
}

error_code WsClient::close() {
    return run([&](auto handler) { ws_.async_close(websocket::close_code::normal, handler); }, 5s);
}

std::string WsClient::local_address() const {
    error_code ec;
    auto ep = beast::get_lowest_layer(ws_).socket().local_endpoint(ec);
    return ep.address().to_string() + ":" + std::to_string(ep.port());
}

}  // namespace vortak::test
