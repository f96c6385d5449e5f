// What a peer says reaches the log only in part: a line carries at most 200
// characters of it and its length, on the console and in the page's event,
// however long the message; and, where the host has not asked for message
// texts, nothing of it at all.

#include "support/chat_fixture.hpp"

#include "chat/log.hpp"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vortak::test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kLineChars = 4u * 1024 * 1024;

std::string chat_frame(const std::string& text) {
    return boost::json::serialize(
        boost::json::object{{"type", "chat"}, {"author", "A"}, {"text", text}, {"timestamp", "t"}});
}

using LogBounds = ChatFixture;

TEST_F(LogBounds, AFourMebibyteLineIsRelayedWholeAndLoggedIn200Characters) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    const std::string text(kLineChars, 'x');
    ::testing::internal::CaptureStdout();
    ASSERT_FALSE(a->send_text(chat_frame(text)));
    const auto relayed = b->read(30s);
    ASSERT_TRUE(sink_->wait_for_prefix("Сообщение от A: ", 1, 30s));
    const std::string console = ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(relayed);
    EXPECT_EQ(parse(relayed).at("text").as_string().size(), kLineChars) << "the peers get it whole";

    const std::string logged = "Сообщение от A: " + std::string(kMaxPeerTextChars, 'x') + "… (всего символов: 4194304)";
    const auto messages = sink_->messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), logged), messages.end());
    EXPECT_NE(console.find("[INFO] " + logged + "\n"), std::string::npos);
    // The console and the events hold nothing of the size of the line.
    EXPECT_LT(console.size(), 4096u);
    for (const auto& event : sink_->events()) EXPECT_LT(event.payload.size(), 1024u) << event.name;
}

class QuietLog : public ChatFixture {
protected:
    QuietLog() : ChatFixture({}, false) {}
};

// vortak7-chatd without --log-messages: who joined and left, never what they
// said; the chat itself works as ever.
TEST_F(QuietLog, MessagesAreRelayedButNotLogged) {
    const auto port = start();
    auto a = join(port, "A");
    auto b = join(port, "B");
    ASSERT_FALSE(a->send_text(chat_frame("секрет")));
    EXPECT_EQ(parse(b->read()).at("text"), "секрет");
    ASSERT_FALSE(a->close());
    ASSERT_TRUE(sink_->wait_for_prefix("Отключился: A"));
    EXPECT_EQ(sink_->count_prefix("Подключился: A"), 1u);
    EXPECT_EQ(sink_->count_prefix("Подключился: B"), 1u);
    EXPECT_EQ(sink_->count_prefix("Сообщение от"), 0u);
    for (const auto& m : sink_->messages()) EXPECT_EQ(m.find("секрет"), std::string::npos) << m;
}

}  // namespace
}  // namespace vortak::test
