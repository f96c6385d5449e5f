#pragma once
// One accepted chat connection: the WebSocket handshake with its origin check,
// the greeting, reading chat lines, the outgoing queue and the leave path. All
// of it runs on the connection's own strand.

#include "chat/buffered_stream.hpp"
#include "chat/hub.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vortak::chat {

// The largest message a client may send; larger ones end the connection.
inline constexpr std::size_t kMaxMessageBytes = 64u * 1024 * 1024;
// A connection waiting for its next message holds a read buffer of this size
// (most chat lines fit); a longer message is read on in larger steps.
inline constexpr std::size_t kFirstReadBytes = 512;
inline constexpr std::size_t kNextReadBytes = 64 * 1024;
// A connection whose peer does not read is closed once its queue holds more
// than this many frames or bytes (the bytes count each queued frame in full).
inline constexpr std::size_t kMaxQueuedFrames = 8192;
inline constexpr std::size_t kMaxQueuedBytes = 2 * kMaxMessageBytes;

class Session : public std::enable_shared_from_this<Session> {
public:
    using Socket = boost::asio::ip::tcp::socket;

    // `socket` must have been accepted onto a strand of its own.
    Session(Socket socket, std::shared_ptr<Hub> hub);

    // Starts the handshake; call once, after the hub accepted the session.
    void run();
    // Queues one encoded frame; any thread.
    void deliver(std::shared_ptr<const std::string> frame);
    // Sends a close frame (or drops a connection still in its handshake);
    // any thread.
    void stop();

private:
    using Frame = std::shared_ptr<const std::string>;

    void read_request();
    void on_request(boost::system::error_code ec);
    void refuse(std::string reason);
    void on_accept(boost::system::error_code ec);
    void read_next();
    void on_read(boost::system::error_code ec);
    void on_message();
    void on_text(std::string_view text);
    void take_greeting(std::string_view text);
    void leave();

    void enqueue(Frame frame);
    void enqueue(const WsMessage& message);
    void write_next();
    void on_write(boost::system::error_code ec);
    void begin_close();
    void close_socket();
    void do_stop();

    boost::beast::websocket::stream<BufferedStream> ws_;
    const std::shared_ptr<Hub> hub_;
    boost::asio::ip::tcp::endpoint peer_;
    std::string key_;   // the peer address text, the roster key
    std::string name_;  // empty until the greeting
    boost::beast::flat_buffer buffer_;
    // Only while the handshake is read, to keep idle connections small.
    std::unique_ptr<boost::beast::http::request_parser<boost::beast::http::empty_body>> request_;

    std::vector<Frame> queue_;
    std::size_t head_ = 0;
    std::size_t queued_bytes_ = 0;
    std::unique_ptr<boost::asio::steady_timer> close_deadline_;  // only while stopping

    bool open_ = false;      // handshake done
    bool writing_ = false;
    bool write_failed_ = false;
    bool stopping_ = false;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace vortak::chat
