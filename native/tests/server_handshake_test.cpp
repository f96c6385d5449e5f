// The opening handshake: which origins get in, and what a failed handshake
// leaves behind.

#include "support/chat_fixture.hpp"

#include <boost/asio/error.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace vortak::test {
namespace {

// origin as nullopt means the handshake carries no Origin header at all; accepted says whether the
// upgrade should succeed.
struct OriginCase {
    const char* label;
    std::optional<std::string> origin;
    bool accepted;
};

class OriginTable : public ChatFixture, public ::testing::WithParamInterface<OriginCase> {};

// An accepted origin must give a 101 and a working connection whose first frame after a name is
// user_joined. A refused one gives 403, an error line naming that origin, and an empty roster.
TEST_P(OriginTable, AcceptsNoOriginAndTheProgramsOwnOnly) {
    const auto& c = GetParam();
    const auto port = start();
    WsClient client;
    auto ec = client.connect(port, c.origin);
    if (c.accepted) {
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_EQ(client.handshake_status(), 101u);
        ASSERT_FALSE(client.send_text("Гость"));
        EXPECT_EQ(parse(client.read()).at("type"), "user_joined");
        EXPECT_EQ(sink_->count_prefix("Ошибка WebSocket handshake"), 0u);
    } else {
        EXPECT_TRUE(ec);
        EXPECT_EQ(client.handshake_status(), 403u);
        ASSERT_TRUE(sink_->wait_for_prefix("Ошибка WebSocket handshake: "));
        const auto log = sink_->log();
        EXPECT_EQ(log.back().level, "error");
        // Every refused row in the table carries an origin, so dereferencing it holds for the rows
        // that reach this branch.
        EXPECT_EQ(log.back().message, "Ошибка WebSocket handshake: origin not allowed: " + *c.origin);
        EXPECT_TRUE(state_->user_names().empty());
    }
}

// The match is exact. A missing header and the program's own origin are accepted, while an empty
// header, the literal "null", a loopback page and the own origin in upper case are all refused.
// The lambda names each instance by its label.
INSTANTIATE_TEST_SUITE_P(Server, OriginTable,
                         ::testing::Values(OriginCase{"no_origin", std::nullopt, true},
                                           OriginCase{"own_document", "vortak://localhost", true},
                                           OriginCase{"foreign_page", "http://evil.example", false},
                                           OriginCase{"loopback_page", "http://127.0.0.1:8080", false},
                                           OriginCase{"opaque_origin", "null", false},
                                           OriginCase{"own_origin_other_case", "VORTAK://localhost", false},
                                           OriginCase{"empty", "", false}),
                         [](const auto& instance) { return std::string(instance.param.label); });

// Extra origins are added to the defaults rather than replacing them. A port differing by one is
// still refused, and a missing Origin stays accepted.
TEST(OriginPolicy, ExtraOriginsAreAcceptedBesidesTheDefaults) {
    auto state = make_server_state({"http://127.0.0.1:5173"});
    std::string_view extra = "http://127.0.0.1:5173", own = "vortak://localhost", other = "http://127.0.0.1:5174";
    EXPECT_TRUE(state->origins().accepts(extra));
    EXPECT_TRUE(state->origins().accepts(own));
    EXPECT_FALSE(state->origins().accepts(other));
    EXPECT_TRUE(state->origins().accepts(std::nullopt));
}

// A plain GET without Upgrade headers gets a 400 before the socket closes, and the failure is
// logged at error level.
TEST_F(ChatFixture, HandshakeThatIsNotAnUpgradeIsLoggedAndDropped) {
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect_tcp(port));
    ASSERT_FALSE(client.send_raw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string answer = client.read_raw_until_closed();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer;
    ASSERT_TRUE(sink_->wait_for_prefix("Ошибка WebSocket handshake: "));
    EXPECT_EQ(sink_->log().back().level, "error");
}

// The path and query are not checked. The raw request stands in for a client so the exact 101
// response can be read.
TEST_F(ChatFixture, HandshakeOnAnyPathIsAccepted) {
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect_tcp(port));
    ASSERT_FALSE(
        client.send_raw("GET /some/path?x=1 HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
                        "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                        "Sec-WebSocket-Version: 13\r\n\r\n"));
    // Nothing more is sent, so the answer is the 101 and then silence.
    const std::string answer = client.read_raw_until_closed(500ms);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 101")) << answer;
    // The answer must carry the accept value computed from the Sec-WebSocket-Key sent above.
    EXPECT_NE(answer.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos) << answer;
}

// A connection that upgrades and closes without sending a name produces no log line. The exact
// three-line log afterwards covers startup and B alone.
TEST_F(ChatFixture, ConnectionClosedAfterHandshakeWithoutTextLeavesNoTrace) {
    const auto port = start();
    {
        WsClient client;
        ASSERT_FALSE(client.connect(port));
        ASSERT_FALSE(client.close());
    }
    // A greeted client afterwards shows the server went on normally.
    auto other = join(port, "B");
    EXPECT_EQ(state_->user_names(), std::vector<std::string>{"B"});
    EXPECT_EQ(sink_->messages(),
              (std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port),
                                        "Подключился: B (" + other->local_address() + ")", "Всего подключений: 1"}));
}

}  // namespace
}  // namespace vortak::test
