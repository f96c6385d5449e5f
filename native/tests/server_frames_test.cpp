// What the WebSocket layer does with frames: UTF-8 checking, size limits,
// frames that carry nothing for the chat.

#include "support/chat_fixture.hpp"

#include "chat/protocol.hpp"
#include "chat/session.hpp"

#include <boost/asio/error.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace vortak::test {
namespace {

using Frames = ChatFixture;

// Builds the wire form of a chat line from author "A" with timestamp "z"; since the sender in
// these tests is greeted as "A", the same string is also what the server is expected to relay.
std::string a_chat(std::string_view text) {
    return chat::serialize(chat::Chat{"A", std::string(text), "z"});
}

// Passes on any outcome except timed_out, so a close handshake, a reset or an error all count as
// the server ending the connection within the 20 s wait.
void expect_closed_by_server(WsClient& client) {
    auto ec = client.wait_closed(20s);
    EXPECT_NE(ec, boost::asio::error::timed_out) << "the server should have ended the connection";
}

// For a greeted sender the bad frame ends its connection, and the others hear user_left for it.
// Exactly one disconnect line is logged.
TEST_F(Frames, TextThatIsNotUtf8EndsANamedConnection) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_FALSE(a->send_text("\xff\xfe invalid"));
    expect_closed_by_server(*a);
    auto left = parse(b->read());
    EXPECT_EQ(left.at("type"), "user_left");
    EXPECT_EQ(left.at("name"), "A");
    EXPECT_EQ(sink_->count_prefix("Отключился: A (127.0.0.1:"), 1u);
}

// For a connection that never sent a name, nothing is announced or logged: the only log line left
// is the startup one.
TEST_F(Frames, TextThatIsNotUtf8EndsAnUnnamedConnectionQuietly) {
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect(port));
    // an overlong encoding of "/", and a lone surrogate
    ASSERT_FALSE(client.send_text("\xc0\xaf"));
    expect_closed_by_server(client);
    WsClient other;
    ASSERT_FALSE(other.connect(port));
    ASSERT_FALSE(other.send_text("\xed\xa0\x80"));
    expect_closed_by_server(other);
    EXPECT_EQ(sink_->messages(),
              std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port)});
}

// The binary frame carries a valid chat line, yet B's first frame is the later text line, so the
// binary was not relayed and only one line was logged.
TEST_F(Frames, BinaryAndPingAfterTheGreetingAreIgnored) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_FALSE(a->send_binary(a_chat("binary")));
    ASSERT_FALSE(a->ping());
    ASSERT_FALSE(a->send_text(a_chat("text")));
    EXPECT_EQ(b->read(), a_chat("text"));
    EXPECT_EQ(sink_->count_prefix("Сообщение от "), 1u);
}

// Beast's own default would be 16 MiB; the chat allows 64 MiB per message.
TEST_F(Frames, MessageUpToTheLimitIsReadAndOneByteMoreEndsTheConnection) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    // Splits the large sends into fragments of 1 << 20 bytes (1 MiB), up to 64 of them for a
    // message at the limit.
    a->fragment(1 << 20);

    const std::string at_limit(chat::kMaxMessageBytes, 'x');
    // Binary is ignored, so the message is read whole and dropped; the relayed text that follows
    // proves the connection survived it.
    ASSERT_FALSE(a->send_binary(at_limit));
    ASSERT_FALSE(a->send_text(a_chat("still here")));
    EXPECT_EQ(b->read(), a_chat("still here"));

    const std::string over_limit(chat::kMaxMessageBytes + 1, 'x');
    a->send_binary(over_limit);  // the server may close before the last byte is taken
    expect_closed_by_server(*a);
    // B's next frame is user_left rather than either binary message, so neither was relayed.
    EXPECT_EQ(parse(b->read()).at("type"), "user_left");
}

TEST_F(Frames, LargeChatLineIsRelayedWhole) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    // 3 MiB of text sent in 64 KiB fragments; the longer 20 s read allows for relaying it whole.
    const std::string text(3 * 1024 * 1024, 'y');
    a->fragment(64 * 1024);
    ASSERT_FALSE(a->send_text(a_chat(text)));
    EXPECT_EQ(b->read(20s), a_chat(text));
}

}  // namespace
}  // namespace vortak::test
