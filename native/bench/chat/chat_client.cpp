#include "chat_client.hpp"

#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/system/errc.hpp>

namespace vortak::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

error_code protocol_error() {
  return make_error_code(boost::system::errc::protocol_error);
}

// The server admits a bounded number of connections from one peer address,
// as a LAN of many hosts would arrive. On loopback every 127/8 address is
// ours: the driver spreads its connections over them, 100 per address.
constexpr std::size_t kConnectionsPerSource = 100;

template <class Socket>
error_code bind_source(Socket& socket, asio::ip::tcp::endpoint const& server, std::size_t index) {
  error_code ec;
  if (!server.address().is_v4() || !server.address().is_loopback()) return ec;
  auto const first = asio::ip::make_address_v4("127.1.0.1").to_uint();
  auto const source =
      asio::ip::address_v4(static_cast<asio::ip::address_v4::uint_type>(first + index / kConnectionsPerSource));
  socket.open(asio::ip::tcp::v4(), ec);
  if (ec) return ec;
  socket.bind(asio::ip::tcp::endpoint(source, 0), ec);
  return ec;
}

bool has_type(std::string_view frame, std::string_view tag) {
  // The server writes "type" first; the position is not relied on.
  std::string needle = "\"type\":\"";
  needle += tag;
  needle += '"';
  return frame.find(needle) != std::string_view::npos;
}

}  // namespace

ChatClient::ChatClient(asio::io_context& context, std::size_t index, std::size_t context_index, std::string name,
                       ClientEvents& events, bool release_buffer_after_greeting)
    : context_(context),
      index_(index),
      context_index_(context_index),
      name_(std::move(name)),
      events_(events),
      release_buffer_after_greeting_(release_buffer_after_greeting),
      ws_(context.get_executor()) {
  // The mask only has to be unpredictable to intermediaries; there are none
  // on loopback, and the fast generator keeps the driver off the profile.
  ws_.secure_prng(false);
}

void ChatClient::start(asio::ip::tcp::endpoint server) {
  host_field_ = server.address().to_string() + ":" + std::to_string(server.port());
  asio::post(context_, [this, server] {
    if (auto ec = bind_source(ws_.next_layer(), server, index_)) return fail("bind", ec);
    ws_.next_layer().async_connect(server, [this](error_code ec) { on_connect(ec); });
  });
}

void ChatClient::on_connect(error_code ec) {
  if (ec) return fail("connect", ec);
  // Small frames must leave at once rather than wait for an earlier ACK.
  ws_.next_layer().set_option(asio::ip::tcp::no_delay(true), ec);
  ws_.async_handshake(host_field_, "/", [this](error_code handshake_ec) { on_handshake(handshake_ec); });
}

void ChatClient::on_handshake(error_code ec) {
  if (ec) return fail("handshake", ec);
  ws_.text(true);
  phase_ = Phase::awaiting_joined;
  read_next();
  ws_.async_write(asio::buffer(name_), [this](error_code write_ec, std::size_t) { on_greeting_sent(write_ec); });
}

void ChatClient::on_greeting_sent(error_code ec) {
  if (ec) fail("greeting", ec);
}

void ChatClient::read_next() {
  ws_.async_read(buffer_, [this](error_code ec, std::size_t bytes) { on_read(ec, bytes); });
}

void ChatClient::on_read(error_code ec, std::size_t) {
  if (ec) return fail("read", ec);
  std::string_view const frame(static_cast<char const*>(buffer_.data().data()), buffer_.size());
  switch (phase_) {
  case Phase::connecting:
    break;
  case Phase::awaiting_joined:
    if (!has_type(frame, "user_joined")) return fail("greeting reply (expected user_joined)", protocol_error());
    phase_ = Phase::awaiting_list;
    break;
  case Phase::awaiting_list:
    if (!has_type(frame, "users_list")) return fail("greeting reply (expected users_list)", protocol_error());
    phase_ = Phase::greeted;
    buffer_.consume(buffer_.size());
    if (release_buffer_after_greeting_) buffer_ = beast::flat_buffer{};
    events_.on_greeted(*this);
    return read_next();
  case Phase::greeted:
    if (ws_.got_text()) events_.on_frame(*this, frame);
    break;
  }
  buffer_.consume(buffer_.size());
  read_next();
}

void ChatClient::fail(std::string_view stage, error_code ec) {
  if (ec == asio::error::operation_aborted) return;
  events_.on_failed(*this, stage, ec);
}

}  // namespace vortak::bench
