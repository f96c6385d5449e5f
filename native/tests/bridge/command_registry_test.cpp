// The registry joins the tables that services offer: every command of every
// table is reached by its name, and a name offered twice is refused.

#include "bridge/command_registry.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/string.hpp>

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace vortak {
namespace {

// Builds a one-entry table whose handler ignores its arguments and answers with the given text as
// a JSON string. The text is captured by value, so the answer does not depend on the caller's
// copy.
CommandTable table_answering(std::string name, std::string text) {
    return {{std::move(name), [text](ArgumentDecoder&) {
                 return answer_with([text] { return CommandOutcome(boost::json::string(text)); });
             }}};
}

// Calls a command that must exist, then blocks on the future until the completion handler hands
// over its outcome. This works because the promise lives in this frame until get() returns.
CommandOutcome call(const CommandRegistry& registry, std::string_view name) {
    std::promise<CommandOutcome> answer;
    EXPECT_TRUE(
        registry.invoke(name, boost::json::parse("{}"), [&](CommandOutcome o) { answer.set_value(std::move(o)); }));
    return answer.get_future().get();
}

TEST(CommandRegistry, ReachesTheCommandsOfEveryJoinedTable) {
    // One worker thread is enough here, and pool.join() at the end waits for the queued work
    // before the registry and the pool are destroyed.
    boost::asio::thread_pool pool(1);
    CommandRegistry registry(pool.get_executor());
    registry.add(table_answering("first", "one"));
    registry.add(table_answering("second", "two"));
    EXPECT_EQ(call(registry, "first").value(), boost::json::value("one"));
    EXPECT_EQ(call(registry, "second").value(), boost::json::value("two"));
    EXPECT_FALSE(registry.invoke("third", boost::json::parse("{}"), [](CommandOutcome) { FAIL(); }));
    pool.join();
}

TEST(CommandRegistry, ANameOfferedTwiceIsRefusedAndTheTableIsNotAdded) {
    boost::asio::thread_pool pool(1);
    CommandRegistry registry(pool.get_executor());
    registry.add(table_answering("first", "one"));
    EXPECT_THROW(registry.add(table_answering("first", "again")), std::logic_error);

    // This table repeats "other" within itself, so it is refused as a whole: the invokes below
    // show that neither "other" nor "third" became reachable.
    CommandTable repeated = table_answering("other", "a");
    repeated.push_back(table_answering("other", "b").front());
    repeated.push_back(table_answering("third", "c").front());
    EXPECT_THROW(registry.add(std::move(repeated)), std::logic_error);

    EXPECT_EQ(call(registry, "first").value(), boost::json::value("one"));
    EXPECT_FALSE(registry.invoke("other", boost::json::parse("{}"), [](CommandOutcome) {}));
    EXPECT_FALSE(registry.invoke("third", boost::json::parse("{}"), [](CommandOutcome) {}));
    pool.join();
}

// A failure keeps its text in error(), and calling value() on it throws std::runtime_error whose
// what() is that same text.
TEST(CommandOutcome, ValueOfAFailureThrowsWithItsText) {
    const CommandOutcome failed = command_failure("Сервер не запущен");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().text, "Сервер не запущен");
    try {
        (void)failed.value();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Сервер не запущен");
    }
}

}  // namespace
}  // namespace vortak
