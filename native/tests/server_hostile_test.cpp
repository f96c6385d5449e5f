// Peers that do not play by the rules: handshakes that fail or never finish,
// messages that never finish, closes that are never completed, many
// connections from one address, input larger than the memory budget, and
// names too long to show. The bounds are set small here; the benchmark
// repeats the attacks at full size.

#include "support/chat_fixture.hpp"

#include <boost/asio/error.hpp>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vortak::test {
namespace {

using namespace std::chrono_literals;

chat::ServerLimits small_limits() {
    chat::ServerLimits limits;
    limits.handshake_timeout = 300ms;
    limits.message_timeout = 300ms;
    limits.close_timeout = 300ms;
    limits.connections_per_address = 3;
    limits.memory_budget = 256 * 1024;
    return limits;
}

// A client frame as raw bytes (masked with a zero key, so the payload reads as
// it is), for what Beast's client would never send.
std::string client_frame(bool fin, unsigned char opcode, std::string_view payload) {
    std::string frame;
    frame += static_cast<char>((fin ? 0x80 : 0x00) | opcode);
    frame += static_cast<char>(0x80 | payload.size());  // payloads here are < 126 bytes
    frame.append(4, '\0');
    frame.append(payload);
    return frame;
}

class Hostile : public ChatFixture {
protected:
    Hostile() : ChatFixture(small_limits()) {}
};

struct FailedHandshake {
    const char* label;
    void (*attempt)(std::uint16_t port);
};

// Each attempt ends before the upgrade completes, in its own way.
const FailedHandshake kFailedHandshakes[] = {
    {"reset_mid_request",
     [](std::uint16_t port) {
         WsClient c;
         ASSERT_FALSE(c.connect_tcp(port));
         ASSERT_FALSE(c.send_raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
         c.reset();
     }},
    {"refused_origin",
     [](std::uint16_t port) {
         WsClient c;
         EXPECT_TRUE(c.connect(port, "http://evil.example"));
         EXPECT_EQ(c.handshake_status(), 403u);
     }},
    {"bad_request",
     [](std::uint16_t port) {
         WsClient c;
         ASSERT_FALSE(c.connect_tcp(port));
         ASSERT_FALSE(c.send_raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));  // no upgrade
         EXPECT_NE(c.read_raw_until_closed().find("400"), std::string::npos);
     }},
    {"closed_before_request",
     [](std::uint16_t port) {
         WsClient c;
         ASSERT_FALSE(c.connect_tcp(port));
     }},
};

// Every way a handshake fails leaves the hub: the relay walks only the
// connections that are there, however many came and went.
TEST_F(Hostile, FailedHandshakesLeaveTheHubExactlyOnce) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_TRUE(wait_connections(2));
    std::size_t attempts = 0;
    for (const auto& attempt : kFailedHandshakes) {
        // One at a time: three at once from one address would meet the cap.
        // The count of held connections alone does not show that an attempt
        // is over: a connection the server has not accepted yet is not among
        // them, and would meet the cap with the next one. Wait until the
        // server has let it go.
        for (int i = 0; i < 10; ++i) {
            attempt.attempt(port);
            ++attempts;
            ASSERT_TRUE(wait_released(attempts))
                << attempt.label << ": " << state_->released_count() << " of " << attempts << " let go";
            ASSERT_TRUE(wait_connections(2)) << attempt.label << ": " << state_->connection_count() << " held";
        }
    }
    EXPECT_EQ(sink_->count_prefix("Слишком много подключений"), 0u) << "none was refused at the cap";
    // The two that stayed still chat.
    ASSERT_FALSE(a->send_text(R"({"type":"chat","author":"A","text":"hi","timestamp":"t"})"));
    EXPECT_EQ(parse(b->read()).at("text"), "hi");
}

TEST_F(Hostile, AHandshakeThatNeverCompletesIsDroppedAtItsDeadline) {
    const auto port = start();
    WsClient slow;
    ASSERT_FALSE(slow.connect_tcp(port));
    ASSERT_FALSE(slow.send_raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    slow.read_raw_until_closed(10s);
    EXPECT_NE(slow.last_error(), boost::asio::error::timed_out) << "the server closed it";
    EXPECT_TRUE(wait_connections(0));
    EXPECT_TRUE(sink_->wait_for_prefix("Ошибка WebSocket handshake: нет запроса на соединение за 300 мс"));
}

TEST_F(Hostile, AMessageThatNeverFinishesEndsTheConnectionAtItsDeadline) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_FALSE(a->send_raw(client_frame(false, 0x1, R"({"type":"chat",)")));
    EXPECT_NE(a->wait_closed(10s), boost::asio::error::timed_out);
    EXPECT_EQ(parse(b->read(10s)).at("type"), "user_left");
    EXPECT_TRUE(wait_roster_size(1));
    EXPECT_EQ(sink_->count_prefix("Соединение 127.0.0.1:"), 1u);
}

// A peer that sends its close frame and then neither reads nor ends the TCP
// connection leaves the roster at the close deadline, with the chat idle.
TEST_F(Hostile, APeerThatClosesAndStopsReadingLeavesAtTheCloseDeadline) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_FALSE(a->send_raw(client_frame(true, 0x8, "\x03\xe8")));
    EXPECT_TRUE(wait_roster_size(1));
    EXPECT_TRUE(sink_->wait_for_prefix("Отключился: A"));
    EXPECT_EQ(parse(b->read(10s)).at("type"), "user_left");
    EXPECT_TRUE(wait_connections(1));
}

TEST_F(Hostile, ConnectionsPerAddressAreCappedAndOtherAddressesStillJoin) {
    const auto port = start();
    std::vector<std::unique_ptr<WsClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<WsClient>());
        ASSERT_FALSE(held.back()->connect(port));
    }
    for (int i = 0; i < 3; ++i) {
        WsClient over;
        ASSERT_FALSE(over.connect_tcp(port));
        over.read_raw_until_closed();
        EXPECT_NE(over.last_error(), boost::asio::error::timed_out) << "closed unanswered";
    }
    EXPECT_EQ(sink_->count_prefix("Слишком много подключений с адреса 127.0.0.1 (не больше 3)"), 1u)
        << "once per episode";

    WsClient other;
    ASSERT_FALSE(other.bind_local("127.0.0.2"));
    ASSERT_FALSE(other.connect(port)) << "another address is not held back";
    ASSERT_FALSE(other.send_text("Другой"));
    EXPECT_EQ(parse(other.read()).at("type"), "user_joined");

    // One of the three goes: the address may connect again.
    held.front()->reset();
    ASSERT_TRUE(wait_connections(3));
    auto again = join(port, "Снова");
    EXPECT_TRUE(wait_roster_size(2));
}

// A message larger than what the whole server may hold ends its sender's
// connection; the memory comes back and the others chat on.
TEST_F(Hostile, InputPastTheMemoryBudgetEndsItsSenderOnly) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    auto c = join(port, "C");
    a->fragment(16 * 1024);
    a->send_text(std::string(400 * 1024, ' '));  // the server may close before the last byte
    EXPECT_NE(a->wait_closed(10s), boost::asio::error::timed_out);
    EXPECT_TRUE(sink_->wait_for_prefix("Память сервера исчерпана (256 КиБ): соединение 127.0.0.1:"));
    EXPECT_EQ(parse(b->read()).at("type"), "user_left");
    EXPECT_EQ(parse(c->read()).at("type"), "user_left");

    ASSERT_FALSE(b->send_text(R"({"type":"chat","author":"B","text":"дальше","timestamp":"t"})"));
    EXPECT_EQ(parse(c->read()).at("text"), "дальше");
}

struct NameCase {
    const char* label;
    std::string name;
    bool accepted;
};

class NameLength : public ChatFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameLength, NamesUpTo64CharactersJoinLongerOnesAreRefusedWithAReason) {
    const auto& c = GetParam();
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect(port));
    ASSERT_FALSE(client.send_text(c.name));
    const auto first = parse(client.read());
    if (c.accepted) {
        EXPECT_EQ(first.at("type"), "user_joined");
        EXPECT_EQ(first.at("name").as_string(), c.name);
        EXPECT_EQ(state_->user_names(), std::vector<std::string>{c.name});
        return;
    }
    EXPECT_EQ(first, boost::json::parse(R"({"type":"error","message":"Имя длиннее 64 символов"})"));
    EXPECT_NE(client.wait_closed(), boost::asio::error::timed_out);
    EXPECT_TRUE(state_->user_names().empty());
    ASSERT_TRUE(sink_->wait_for_prefix("Имя отклонено (127.0.0.1:"));
    EXPECT_NE(sink_->log().back().message.find(": 65 символов, допустимо не больше 64"), std::string::npos);
    EXPECT_EQ(sink_->count_prefix("Подключился"), 0u);
}

std::string repeat(std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Server, NameLength,
                         ::testing::Values(NameCase{"ascii_64", repeat("a", 64), true},
                                           NameCase{"cyrillic_64", repeat("ж", 64), true},
                                           NameCase{"ascii_65", repeat("a", 65), false},
                                           NameCase{"cyrillic_65", repeat("ж", 65), false}),
                         [](const auto& instance) { return std::string(instance.param.label); });

// What a name or a line carries cannot start a log line of its own.
TEST_F(Hostile, ControlCharactersInNamesAndTextsAreEscapedInTheLog) {
    const auto port = start();
    auto a = join(port, "Ann\nBob");
    auto b = join(port, "B");
    ASSERT_FALSE(
        a->send_text(R"({"type":"chat","author":"x","text":"\u001b[31mred\r\n[INFO] Отключился: B","timestamp":"t"})"));
    EXPECT_EQ(parse(b->read()).at("author"), "Ann\nBob") << "the wire keeps the name as it is";
    ASSERT_TRUE(sink_->wait_for_prefix("Сообщение от "));
    const auto messages = sink_->messages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), R"(Сообщение от Ann\nBob: \x1B[31mred\r\n[INFO] Отключился: B)"),
        messages.end());
    for (const auto& m : messages) EXPECT_EQ(m.find_first_of("\n\r\x1b"), std::string::npos) << m;
}

}  // namespace
}  // namespace vortak::test
