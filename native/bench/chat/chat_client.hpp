#pragma once
// One chat participant over a Beast WebSocket: it connects, greets with its
// name, checks that the server answers with UserJoined and then UsersList,
// and from then on hands every text frame to its owner.

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/system/error_code.hpp>

namespace vortak::bench {

class ChatClient;

/// What a client reports to its owner. Called on the client's context thread.
class ClientEvents {
public:
  virtual void on_greeted(ChatClient& client) = 0;
  virtual void on_frame(ChatClient& client, std::string_view text) = 0;
  virtual void on_failed(ChatClient& client, std::string_view stage, boost::system::error_code ec) = 0;

protected:
  ~ClientEvents() = default;
};

class ChatClient {
public:
  // The concrete executor type spares every operation the copying of a
  // type-erased executor, which showed up in the driver's own profile.
  using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
  using Stream = boost::beast::websocket::stream<Socket, false>;

  /// `release_buffer_after_greeting`: an idle client frees its read buffer
  /// once greeted, since the user list it just read may be large.
  ChatClient(boost::asio::io_context& context, std::size_t index, std::size_t context_index, std::string name,
             ClientEvents& events, bool release_buffer_after_greeting);

  /// Connects and greets; everything runs on the client's context.
  void start(boost::asio::ip::tcp::endpoint server);

  /// Sends one text frame; at most one send may be in flight.
  template <class Handler>
  void async_send(boost::asio::const_buffer text, Handler&& handler) {
    ws_.async_write(text, std::forward<Handler>(handler));
  }

  std::size_t index() const { return index_; }
  std::size_t context_index() const { return context_index_; }
  std::string const& name() const { return name_; }
  boost::asio::io_context& context() { return context_; }

private:
  enum class Phase { connecting, awaiting_joined, awaiting_list, greeted };

  void on_connect(boost::system::error_code ec);
  void on_handshake(boost::system::error_code ec);
  void on_greeting_sent(boost::system::error_code ec);
  void read_next();
  void on_read(boost::system::error_code ec, std::size_t bytes);
  void fail(std::string_view stage, boost::system::error_code ec);

  boost::asio::io_context& context_;
  std::size_t index_;
  std::size_t context_index_;
  std::string name_;
  ClientEvents& events_;
  bool release_buffer_after_greeting_;
  std::string host_field_;
  Stream ws_;
  boost::beast::flat_buffer buffer_;
  Phase phase_ = Phase::connecting;
};

}  // namespace vortak::bench
