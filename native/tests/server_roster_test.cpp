// Greetings, the roster and the leave path.

#include "support/chat_fixture.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vortak::test {
namespace {

using Greeting = ChatFixture;

// An empty text frame sent before any name must not become the name, so the following text "Гость"
// is the one greeted; the server then answers with exactly one user_joined frame followed by one
// users_list frame.
TEST_F(Greeting, EmptyFrameIsIgnoredAndTheNextTextIsTheName) {
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect(port));
    ASSERT_FALSE(client.send_text(""));
    ASSERT_FALSE(client.send_text("Гость"));
    EXPECT_EQ(client.read(), R"({"type":"user_joined","name":"Гость","users":["Гость"]})");
    EXPECT_EQ(client.read(), R"({"type":"users_list","users":["Гость"]})");
    // read_nothing yields nullopt when no further frame arrives, which shows the greeting produced
    // no third frame.
    EXPECT_EQ(client.read_nothing(), std::nullopt) << "one UserJoined and one UsersList only";

    const auto self = client.local_address();
    // The log must hold exactly these three lines in this order; the join line quotes the client's
    // own local address, taken from its side of the socket.
    EXPECT_EQ(sink_->messages(),
              (std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port),
                                        "Подключился: Гость (" + self + ")", "Всего подключений: 1"}));
    // The status object reports the running flag, the listening port, a user count of 1 and the
    // single greeted name.
    EXPECT_EQ(boost::json::serialize(status().value()),
              R"({"isRunning":true,"port":)" + std::to_string(port) + R"(,"user_count":1,"users":["Гость"]})");
}

// Each odd first text is greeted verbatim as the name: a JSON chat message, a name padded with
// spaces, and one holding a line break.
TEST_F(Greeting, WholeFirstTextIsTheNameEvenWhenItIsAChatMessage) {
    const auto port = start();
    const std::string json_name = R"({"type":"chat","author":"a","text":"t","timestamp":"z"})";
    const std::string odd_names[] = {json_name, " spaced ", "line\nbreak"};
    // All stay connected: the last joiner's lists carry every odd name as
    // it was greeted (quotes, spaces and the line break escaped in JSON).
    std::list<WsClient> clients;
    std::vector<std::string> expected_users;
    for (const auto& name : odd_names) {
        // A std::list keeps earlier clients at fixed addresses while new ones are emplaced, so
        // every reference stays valid and every connection stays open.
        auto& client = clients.emplace_back();
        ASSERT_FALSE(client.connect(port));
        ASSERT_FALSE(client.send_text(name));
        auto joined = parse(client.read());
        EXPECT_EQ(joined.at("name"), boost::json::value(name));
        expected_users.push_back(name);
        // The tests do not rely on the server's order of users, so both the expected names and the
        // received names are sorted before they are compared.
        std::sort(expected_users.begin(), expected_users.end());
        auto list = parse(client.read());
        // Both frames carry a full users array, and each must match every name greeted so far,
        // including the current one.
        for (const auto* frame : {&joined, &list}) {
            std::vector<std::string> users;
            for (const auto& user : frame->at("users").as_array()) users.emplace_back(user.as_string());
            std::sort(users.begin(), users.end());
            EXPECT_EQ(users, expected_users);
        }
    }
    // No "Сообщение от " line was logged, so the JSON-looking name was never handled as a chat
    // message.
    EXPECT_EQ(sink_->count_prefix("Сообщение от "), 0u);
    EXPECT_EQ(sink_->count_prefix("Подключился: " + json_name + " (127.0.0.1:"), 1u);
    // The C++ literal "\\n" is a backslash followed by n, so the log shows the name's line break
    // escaped rather than as a real line break.
    EXPECT_EQ(sink_->count_prefix("Подключился: line\\nbreak (127.0.0.1:"), 1u);
}

// Neither a binary frame nor a ping counts as the greeting; only the later text frame names the
// client.
TEST_F(Greeting, BinaryFrameBeforeTheGreetingDoesNotName) {
    const auto port = start();
    WsClient client;
    ASSERT_FALSE(client.connect(port));
    ASSERT_FALSE(client.send_binary("Бинарный"));
    ASSERT_FALSE(client.ping());
    ASSERT_FALSE(client.send_text("Текст"));
    EXPECT_EQ(parse(client.read()).at("name"), "Текст");
}

// Names are not deduplicated: a second "A" adds another roster entry, and closing one "A" removes
// only that connection's entry.
TEST_F(Greeting, SameNameTwiceGivesTwoEntriesAndOneStaysWhenTheOtherLeaves) {
    const auto port = start();
    auto a1 = join(port, "A");
    auto b = join(port, "B");

    WsClient a2;
    ASSERT_FALSE(a2.connect(port));
    ASSERT_FALSE(a2.send_text("A"));
    auto joined = parse(a2.read());
    EXPECT_EQ(joined.at("name"), "A");
    EXPECT_EQ(sorted_users(joined), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(sorted_users(parse(a2.read())), (std::vector<std::string>{"A", "A", "B"}));
    // The test waits until the server has counted three connections, so the close below cannot
    // overtake the third join.
    EXPECT_TRUE(sink_->wait_for_prefix("Всего подключений: 3"));

    ASSERT_FALSE(a1->close());
    // Removal happens after the close completes, so the test polls until the roster shrinks to 2
    // instead of reading it immediately.
    ASSERT_TRUE(wait_roster_size(2));
    auto names = state_->user_names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Greeting, GreetThenCloseLogsJoinCountAndLeaveInOrder) {
    const auto port = start();
    std::string self;
    {
        auto client = join(port, "Ира");
        self = client->local_address();
        // The client closes inside its own scope, so the leave path runs before the log is
        // examined.
        ASSERT_FALSE(client->close());
    }
    // The leave line is logged after the close returns, so the test waits for it before comparing
    // the full log.
    ASSERT_TRUE(sink_->wait_for_prefix("Отключился: "));
    EXPECT_EQ(sink_->messages(),
              (std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port),
                                        "Подключился: Ира (" + self + ")", "Всего подключений: 1",
                                        "Отключился: Ира (" + self + ")"}));
    EXPECT_TRUE(state_->user_names().empty());
    // Every line written on this path (start, join, count, leave) is logged at info level.
    for (const auto& entry : sink_->log()) EXPECT_EQ(entry.level, "info") << entry.message;
}

// A connection that drops without a close frame must still be logged as a leave and removed from
// the roster.
TEST_F(Greeting, ConnectionEndingWithoutCloseFrameLeavesToo) {
    const auto port = start();
    {
        auto client = join(port, "A");
        // the destructor drops the TCP connection without a close frame
    }
    EXPECT_TRUE(sink_->wait_for_prefix("Отключился: A (127.0.0.1:"));
    EXPECT_TRUE(wait_roster_size(0));
}

}  // namespace
}  // namespace vortak::test
