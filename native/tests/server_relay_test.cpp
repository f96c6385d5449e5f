// relay_message: chat lines to the other named connections under the sender's
// greeted name, leave notices to the remaining ones, and the queue bound.

#include "support/chat_fixture.hpp"

#include "chat/protocol.hpp"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vortak::test {
namespace {

using Relay = ChatFixture;

// Uses a fixed timestamp, which the server passes through unchanged, so an expected frame and a
// relayed one compare as plain strings.
std::string chat_json(std::string_view author, std::string_view text) {
    return chat::serialize(chat::Chat{std::string(author), std::string(text), "2026-12-15T02:00:00.000Z"});
}

// The sender claims another author; the relay and the log line both use the greeted name instead.
TEST_F(Relay, ChatGoesToTheOthersUnderTheGreetedNameAndNotBack) {
    const auto port = start();
    auto a = join(port, "Анна");
    auto b = join(port, "B");
    auto c = join(port, "C");
    WsClient unnamed;
    ASSERT_FALSE(unnamed.connect(port));

    ASSERT_FALSE(a->send_text(chat_json("mallory", "привет")));
    const std::string relayed = chat_json("Анна", "привет");
    EXPECT_EQ(b->read(), relayed);
    EXPECT_EQ(c->read(), relayed);
    // read_nothing returns nullopt when no frame arrives, so neither the sender nor the unnamed
    // connection got the line.
    EXPECT_EQ(a->read_nothing(), std::nullopt) << "not back to the sender";
    EXPECT_EQ(unnamed.read_nothing(), std::nullopt) << "not to a connection without a name";
    EXPECT_EQ(sink_->count_prefix("Сообщение от Анна: привет"), 1u);
    EXPECT_EQ(sink_->count_prefix("Сообщение от mallory"), 0u);
}

TEST_F(Relay, ExtraKeysAreAcceptedAndNotRelayed) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    // The extra "id" key is dropped and the author rewritten; the relayed keys come out in the
    // fixed order type, author, text, timestamp.
    ASSERT_FALSE(a->send_text(R"({"id":5,"type":"chat","author":"user","text":"t","timestamp":"z"})"));
    EXPECT_EQ(b->read(), R"({"type":"chat","author":"A","text":"t","timestamp":"z"})");
}

// Dropped cases: non-JSON text, a type in the wrong case, a missing timestamp, two objects in one
// frame, the server-to-client types and an empty frame. None is relayed or logged, and the
// connection stays open.
TEST_F(Relay, InvalidFramesAndOtherVariantsAreDroppedSilently) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    const auto lines_before = sink_->log().size();
    const char* dropped[] = {
        "not json",
        R"({"type":"Chat","author":"a","text":"t","timestamp":"z"})",
        R"({"type":"chat","author":"a","text":"t"})",
        R"({"type":"chat","author":"a","text":"t","timestamp":"z"}{"type":"chat","author":"a","text":"t","timestamp":"z"})",
        R"({"type":"users_list","users":[]})",
        R"({"type":"error","message":"x"})",
        R"({"type":"user_left","name":"B","users":[]})",
        "",
    };
    for (const char* frame : dropped) ASSERT_FALSE(a->send_text(frame)) << frame;
    // The connection goes on: the next valid line is the first thing B sees.
    ASSERT_FALSE(a->send_text(chat_json("A", "after")));
    EXPECT_EQ(b->read(), chat_json("A", "after"));
    // Exactly one log line more than before the bad frames: the line for "after".
    EXPECT_EQ(sink_->messages().size(), lines_before + 1);
    EXPECT_EQ(sink_->messages().back(), "Сообщение от A: after");
}

TEST_F(Relay, LeaveSendsUserLeftWithTheRemainingNames) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    auto c = join(port, "C");
    ASSERT_FALSE(b->close());

    // Both remaining members get the notice; the names are sorted first because their order in
    // users is not fixed.
    for (WsClient* other : {a.get(), c.get()}) {
        auto left = parse(other->read());
        EXPECT_EQ(left.at("type"), "user_left");
        EXPECT_EQ(left.at("name"), "B");
        EXPECT_EQ(sorted_users(left), (std::vector<std::string>{"A", "C"}));
    }
}

// A client that stops reading is dropped once its queue is full, and the
// others go on chatting.
TEST_F(Relay, ConnectionThatDoesNotReadIsClosedAtTheQueueBound) {
    const auto port = start();
    auto sender = join(port, "S");
    auto stuck = join(port, "Stuck");
    const std::string text(1000, 'x');
    const auto line = chat_json("S", text);
    bool dropped = false;
    // Sends 1000-character lines while Stuck reads nothing. Every 1000 sends it checks, under the
    // state lock, whether Stuck is still in the roster, and stops once it is gone, giving up after
    // 100 000.
    for (int i = 0; i < 100'000 && !dropped; ++i) {
        ASSERT_FALSE(sender->send_text(line));
        if (i % 1000 == 999)
            dropped = !state_->with_state([](ServerState& s) {
                for (const auto& [key, info] : s.clients)
                    if (info.name == "Stuck") return true;
                return false;
            });
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(sink_->wait_for_prefix("Отключился: Stuck (127.0.0.1:"));
    auto late = join(port, "Late");
    ASSERT_FALSE(sender->send_text(chat_json("S", "hi")));
    // Lines still on their way when Late joined come first.
    std::optional<std::string> got;
    // Skips copies of the filler line still queued towards Late. The loop ends at the first other
    // frame or at a failed read, and that frame must be the "hi".
    while ((got = late->read()) && *got == line) {
    }
    EXPECT_EQ(got, chat_json("S", "hi"));
}

}  // namespace
}  // namespace vortak::test

namespace vortak::test {
namespace {

// Several clients chatting at once, each on its own thread: every line reaches
// every other client once, in its sender's order, and none comes back.
TEST_F(Relay, ConcurrentSendersEachReachEveryOtherClientInOrder) {
    // Each client sends 40 lines and expects (6 - 1) * 40 = 200 frames from the others.
    constexpr int kClients = 6, kLines = 40;
    const auto port = start();
    std::vector<std::unique_ptr<WsClient>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(join(port, "c" + std::to_string(i)));
    // Waits until all six are counted, so no line is sent before every receiver has joined.
    ASSERT_TRUE(sink_->wait_for_prefix("Всего подключений: " + std::to_string(kClients)));

    // next_from[i][from] is the next line number client i expects from sender from. Each thread
    // writes only its own row and its own errors slot, and both are read only after the threads
    // join.
    std::vector<std::vector<int>> next_from(kClients, std::vector<int>(kClients, 0));
    std::vector<int> errors(kClients, 0);
    {
        // Each jthread joins when this block ends, before the results are checked.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kClients; ++i) {
            threads.emplace_back([&, i] {
                auto& client = *clients[i];
                for (int n = 0; n < kLines; ++n)
                    if (client.send_text(chat_json("x", std::to_string(n)))) ++errors[i];
                for (int got = 0; got < (kClients - 1) * kLines; ++got) {
                    auto frame = client.read(20s);
                    if (!frame) {
                        ++errors[i];
                        return;
                    }
                    auto m = boost::json::parse(*frame);
                    // The author is the server's greeted name, not the "x" that was sent: "c3"
                    // gives substr(1) "3", so sender 3.
                    const int from = std::stoi(std::string(m.at("author").as_string()).substr(1));
                    const int n = std::stoi(std::string(m.at("text").as_string()));
                    // A line that comes back to its sender, or arrives out of order, counts as an
                    // error. next_from still moves to n + 1, so one gap is counted once.
                    if (from == i || n != next_from[i][from]) ++errors[i];
                    next_from[i][from] = n + 1;
                }
            });
        }
    }
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(errors[i], 0) << "client " << i;
        for (int from = 0; from < kClients; ++from)
            EXPECT_EQ(next_from[i][from], from == i ? 0 : kLines) << i << " from " << from;
    }
    // Every line is logged once: 6 * 40 = 240.
    EXPECT_EQ(sink_->count_prefix("Сообщение от "), std::size_t{kClients * kLines});
}

}  // namespace
}  // namespace vortak::test
