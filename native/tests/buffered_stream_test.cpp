// The gathering write layer under the chat's WebSocket streams: bytes arrive
// whole and in order however the writes meet the flushes, a full buffer holds
// the writer back, a failed send fails later writes, and the close frame still
// reaches the peer before the socket is torn down.

#include "chat/buffered_stream.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vortak::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;
using chat::BufferedStream;

// The i-th of a run of messages: its number repeated, of varying length, so
// a lost, doubled or reordered byte shows in the received text.
std::string message(std::size_t i) {
    std::string text = "<" + std::to_string(i) + ">";
    std::string out;
    while (out.size() < 50 + (i * 37) % 900) out += text;
    return out;
}

// A message well above the size that goes to the socket unbuffered.
std::string large_message(std::size_t i) {
    std::string out = message(i);
    while (out.size() < chat::kDirectWriteBytes * 3 + i) out += message(i);
    return out;
}

class BufferedStreamTest : public ::testing::Test {
protected:
    // A connected loopback pair: the buffered side and a plain peer.
    void connect(std::size_t capacity) {
        tcp::acceptor acceptor(io_, {asio::ip::address_v4::loopback(), 0});
        peer_.connect(acceptor.local_endpoint());
        stream_.emplace(acceptor.accept(), capacity);
    }

    // Runs every handler that can run now, without waiting on the network
    // (a flush blocked on a full socket stays blocked).
    void run_ready() {
        io_.restart();
        while (io_.poll() != 0) {
        }
    }

    // Writes the messages one after another, as the websocket stream does:
    // the next write starts when the previous completed.
    void write_all(const std::vector<std::string>& messages) {
        next_ = std::function<void(std::size_t)>([this, &messages](std::size_t i) {
            if (i == messages.size()) return;
            asio::async_write(*stream_, asio::buffer(messages[i]), [this, i](error_code ec, std::size_t n) {
                results_.push_back({ec, n});
                if (!ec) next_(i + 1);
            });
        });
        next_(0);
    }

    // A WebSocket client and a buffered WebSocket server joined over
    // loopback with the handshake done, both with small socket buffers so
    // that flushes are still at work when later frames are written.
    void connect_websockets() {
        io_.restart();
        tcp::acceptor acceptor(io_, {asio::ip::address_v4::loopback(), 0});
        ws_client_.emplace(io_);
        ws_client_->next_layer().connect(acceptor.local_endpoint());
        ws_server_.emplace(acceptor.accept());

        error_code accept_ec, handshake_ec;
        ws_server_->async_accept([&](error_code ec) { accept_ec = ec; });
        ws_client_->async_handshake("127.0.0.1", "/", [&](error_code ec) { handshake_ec = ec; });
        io_.run();
        ASSERT_FALSE(accept_ec);
        ASSERT_FALSE(handshake_ec);

        ws_server_->next_layer().next_layer().set_option(asio::socket_base::send_buffer_size(4096));
        ws_client_->next_layer().set_option(asio::socket_base::receive_buffer_size(4096));
    }

    asio::io_context io_;
    tcp::socket peer_{io_};
    std::optional<BufferedStream> stream_;
    std::function<void(std::size_t)> next_;
    std::vector<std::pair<error_code, std::size_t>> results_;
    std::optional<websocket::stream<tcp::socket, false>> ws_client_;
    std::optional<websocket::stream<BufferedStream, false>> ws_server_;
};

TEST_F(BufferedStreamTest, WritesArriveWholeAndInOrderAndTheIdleStreamKeepsNoBuffer) {
    // Capacities below, at and far above the message sizes: writes split
    // across flushes, writes that wait, and everything gathered in one go.
    for (std::size_t capacity : {std::size_t{7}, std::size_t{1000}, chat::kWriteBufferBytes}) {
        SCOPED_TRACE(capacity);
        results_.clear();
        connect(capacity);
        std::vector<std::string> messages;
        std::string expected;
        // Large messages among the small ones: sent straight from the
        // caller's buffer when nothing waits, gathered behind a flush
        // otherwise; either way in order.
        for (std::size_t i = 0; i < 300; ++i) {
            messages.push_back(i % 25 == 3 || i % 25 == 4 ? large_message(i) : message(i));
            expected += messages.back();
        }
        write_all(messages);
        std::string received(expected.size(), '\0');
        error_code read_ec;
        asio::async_read(peer_, asio::buffer(received), [&](error_code ec, std::size_t) { read_ec = ec; });
        io_.restart();
        io_.run();
        EXPECT_FALSE(read_ec);
        ASSERT_EQ(results_.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_FALSE(results_[i].first);
            EXPECT_EQ(results_[i].second, messages[i].size());
        }
        EXPECT_TRUE(received == expected) << "the bytes differ from what was written";
        EXPECT_EQ(stream_->unsent_bytes(), 0u);
        EXPECT_EQ(stream_->buffer_capacity(), 0u);
        peer_.close();
        stream_.reset();
    }
}

TEST_F(BufferedStreamTest, AFullBufferHoldsTheWriterUntilThePeerReads) {
    constexpr std::size_t kCapacity = 4096;
    connect(kCapacity);
    // Small socket buffers, so a peer that does not read stops the flush soon.
    stream_->next_layer().set_option(asio::socket_base::send_buffer_size(4096));
    peer_.set_option(asio::socket_base::receive_buffer_size(4096));
    std::vector<std::string> messages;
    std::string expected;
    while (expected.size() < 8 * 1024 * 1024) {
        messages.push_back(message(messages.size()));
        expected += messages.back();
    }
    write_all(messages);
    run_ready();
    // Stalled: not every write completed, and what waits is bounded by the
    // buffer rather than by what the writer had to say.
    EXPECT_LT(results_.size(), messages.size());
    EXPECT_LE(stream_->unsent_bytes(), 2 * kCapacity);
    EXPECT_LE(stream_->buffer_capacity(), 2 * kCapacity);

    std::string received(expected.size(), '\0');
    error_code read_ec;
    asio::async_read(peer_, asio::buffer(received), [&](error_code ec, std::size_t) { read_ec = ec; });
    io_.restart();
    io_.run();
    EXPECT_FALSE(read_ec);
    EXPECT_EQ(results_.size(), messages.size());
    EXPECT_TRUE(received == expected) << "the bytes differ from what was written";
    EXPECT_EQ(stream_->buffer_capacity(), 0u);
}

TEST_F(BufferedStreamTest, AfterAFailedSendEveryWriteReportsTheFailure) {
    connect(chat::kWriteBufferBytes);
    // The peer goes away with a reset, so the next send fails at once.
    peer_.set_option(asio::socket_base::linger(true, 0));
    peer_.close();
    std::vector<std::pair<error_code, std::size_t>> results;
    const std::string text = message(1);
    for (int i = 0; i < 50; ++i) {
        asio::async_write(*stream_, asio::buffer(text), [&](error_code ec, std::size_t n) {
            results.push_back({ec, n});
        });
        io_.restart();
        io_.run();
    }
    ASSERT_EQ(results.size(), 50u);
    auto first_failure = std::find_if(results.begin(), results.end(), [](auto& r) { return bool(r.first); });
    ASSERT_NE(first_failure, results.end()) << "no write reported the failed send";
    for (auto it = first_failure; it != results.end(); ++it) {
        EXPECT_EQ(it->first, first_failure->first);
        EXPECT_EQ(it->second, 0u);
    }
    EXPECT_EQ(stream_->unsent_bytes(), 0u);
    EXPECT_EQ(stream_->buffer_capacity(), 0u);
}

TEST_F(BufferedStreamTest, ClosingSendsTheQueuedMessagesAndTheCloseFrameBeforeTearingDown) {
    ASSERT_NO_FATAL_FAILURE(connect_websockets());
    auto& client = *ws_client_;
    auto& server = *ws_server_;

    // Several messages, then the close straight after the last write; with
    // small socket buffers the flushes are still at work when the close frame
    // is written behind them.
    std::vector<std::string> sent = {message(1), message(2), std::string(200000, 'x'), message(3)};
    std::size_t written = 0;
    error_code write_ec, close_ec;
    bool closed = false;
    std::function<void()> write_next = [&] {
        if (written == sent.size()) {
            server.async_close(websocket::close_code::going_away, [&](error_code ec) {
                close_ec = ec;
                closed = true;
            });
            return;
        }
        server.async_write(asio::buffer(sent[written]), [&](error_code ec, std::size_t) {
            if (ec) write_ec = ec;
            ++written;
            write_next();
        });
    };
    write_next();
    // The server's close waits for the client's answer; the server reads on
    // to receive it, as a session does.
    beast::flat_buffer server_buffer;
    error_code server_read_ec;
    server.async_read(server_buffer, [&](error_code ec, std::size_t) { server_read_ec = ec; });

    std::vector<std::string> received;
    beast::flat_buffer buffer;
    error_code client_ec;
    std::function<void()> read_next = [&] {
        client.async_read(buffer, [&](error_code ec, std::size_t) {
            if (ec) {
                client_ec = ec;
                return;
            }
            received.push_back(beast::buffers_to_string(buffer.data()));
            buffer.consume(buffer.size());
            read_next();
        });
    };
    read_next();
    io_.restart();
    io_.run();

    EXPECT_FALSE(write_ec);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(client_ec, websocket::error::closed);
    EXPECT_EQ(client.reason().code, websocket::close_code::going_away);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(close_ec) << close_ec.message();
    EXPECT_TRUE(server_read_ec);
    EXPECT_EQ(server.next_layer().buffer_capacity(), 0u);
}

TEST_F(BufferedStreamTest, TheCloseAnswerToAPeersCloseReachesThePeerBehindTheQueuedBytes) {
    // A large message whose bytes are still on their way when the server
    // answers the client's close: the answer goes behind them, and the
    // socket is torn down only once it is out. Alone, the message is written
    // straight from its own buffer; behind a small one still being flushed,
    // it is gathered into the write buffer (and its write done at once).
    const std::string big(chat::kWriteBufferBytes - 100, 'x');
    const std::vector<std::vector<std::string>> cases = {{big}, {message(1), big}};
    for (const auto& sent : cases) {
        SCOPED_TRACE(sent.size());
        ASSERT_NO_FATAL_FAILURE(connect_websockets());
        auto& client = *ws_client_;
        auto& server = *ws_server_;
        error_code write_ec, server_read_ec, client_close_ec;
        bool client_closed = false;
        std::size_t written = 0;
        std::function<void()> write_next = [&] {
            if (written == sent.size()) return;
            server.async_write(asio::buffer(sent[written]), [&](error_code ec, std::size_t) {
                if (ec) write_ec = ec;
                ++written;
                write_next();
            });
        };
        write_next();
        beast::flat_buffer server_buffer;
        server.async_read(server_buffer, [&](error_code ec, std::size_t) { server_read_ec = ec; });
        client.async_close(websocket::close_code::normal, [&](error_code ec) {
            client_close_ec = ec;
            client_closed = true;
        });
        io_.restart();
        io_.run();

        // The message's own write may end aborted once the close is answered
        // (the peer is leaving); the answer must still reach the peer.
        EXPECT_EQ(server_read_ec, websocket::error::closed);
        ASSERT_TRUE(client_closed);
        EXPECT_FALSE(client_close_ec) << "the server's close answer did not arrive: " << client_close_ec.message();
        EXPECT_EQ(client.reason().code, websocket::close_code::normal);
        EXPECT_EQ(server.next_layer().buffer_capacity(), 0u);
    }
}

}  // namespace
}  // namespace vortak::test
