// The backup service through the bridge registry, as the page calls it.

#include "backup/commands.hpp"
#include "bridge/command_registry.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace vortak::backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
namespace json = boost::json;

// Fixed start; the clock given to the commands returns it plus one minute per call, so the first
// write is named 10:00:00.000 and each later one a minute after.
const TimePoint kStart = time_point_cast<milliseconds>(sys_days{year{2026} / 3 / 20} + hours{10});

class BackupCommands : public testing::Test {
protected:
    // Each test gets a fresh temporary root, so backups from one test never reach the rotation or
    // listing of another.
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "backup-cmd-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The clock's counter is atomic because writes run on pool threads.
        registry_.add(command_table(pool_.get_executor(), {backup_folder_under(root_ / "vortak7"),
                                                           [this] { return kStart + minutes{tick_++}; }}));
    }
    // The pool is joined before the folder is removed, so no command still running touches files
    // being deleted.
    void TearDown() override {
        pool_.join();
        fs::remove_all(root_);
    }

    // Blocks the test thread until the command's callback, which may run on a pool thread, hands
    // over its outcome; invoke must report that the name is registered.
    CommandOutcome call(std::string_view name, json::value args = json::object{}) {
        std::promise<CommandOutcome> answer;
        EXPECT_TRUE(registry_.invoke(name, args, [&](CommandOutcome o) { answer.set_value(std::move(o)); }));
        return answer.get_future().get();
    }

    // The args carry the export as serialized text, so the expected size in the first test comes
    // from serializing the same object again.
    static json::value export_args(int tasks) {
        json::array list;
        for (int i = 0; i < tasks; ++i) list.push_back(json::object{{"id", std::to_string(i)}, {"title", "задача"}});
        return json::object{{"text", json::serialize(json::object{{"tasks", list}, {"customTags", json::array{}}})}};
    }

    fs::path root_;
    std::atomic<int> tick_{0};
    // Declared before registry_, so the pool exists when the registry takes its executor; swapping
    // these members would hand over an executor of an unconstructed pool.
    boost::asio::thread_pool pool_{2};
    CommandRegistry registry_{pool_.get_executor()};
};

TEST_F(BackupCommands, WriteListAndReadBack) {
    const auto written = call("write_backup", export_args(3));
    ASSERT_TRUE(written) << written.error().text;
    // The answer holds the name built from the first clock tick, its ISO time, the text's byte
    // length and the number of tasks.
    EXPECT_EQ(written.value(),
              json::parse(R"({"name":"vortak7-backup-2026-03-20T10-00-00-000Z.json",
        "time":"2026-03-20T10:00:00.000Z","size":)" +
                          std::to_string(export_args(3).at("text").as_string().size()) + R"(,"taskCount":3})"));
    ASSERT_TRUE(call("write_backup", export_args(1)));

    const auto listed = call("list_backups");
    ASSERT_TRUE(listed);
    const auto& list = listed->as_array();
    ASSERT_EQ(list.size(), 2u);
    // The second write, one minute later, lists first.
    EXPECT_EQ(list[0].at("taskCount"), 1);  // newest first
    EXPECT_EQ(list[1].at("name"), written->at("name"));

    const auto read = call("read_backup", {{"name", written->at("name")}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("text"), export_args(3).at("text"));
}

// Every refused name gets the same not-found text, even a well-formed name of a backup that does
// not exist.
TEST_F(BackupCommands, RefusalsArriveAsTexts) {
    ASSERT_TRUE(call("write_backup", export_args(1)));
    for (const char* name : {"../x", "/etc/passwd", "vortak7-backup-2030-01-01T00-00-00-000Z.json", ""}) {
        const auto read = call("read_backup", {{"name", name}});
        ASSERT_FALSE(read) << name;
        EXPECT_EQ(read.error().text, "Резервная копия не найдена") << name;
    }
    const auto not_export = call("write_backup", {{"text", "[1, 2]"}});
    ASSERT_FALSE(not_export);
    EXPECT_EQ(not_export.error().text, "Резервная копия не сохранена: данные не в формате экспорта");
    // Arguments of the wrong kind never reach the folder.
    EXPECT_FALSE(call("write_backup", {{"text", 5}}));
    // A read without a name fails before any file is looked up.
    EXPECT_FALSE(call("read_backup"));
    // Only the first write exists; the refused writes created nothing.
    EXPECT_EQ(call("list_backups")->as_array().size(), 1u);
}

TEST_F(BackupCommands, CallsFromManyThreadsTakeTurnsOnTheFolder) {
    std::vector<std::future<CommandOutcome>> answers;
    std::vector<std::promise<CommandOutcome>> promises(24);
    for (auto& p : promises) {
        answers.push_back(p.get_future());
        // Counting after push_back gives 1 to 24, so rows 3, 6, …, 24 list and the other 16 write,
        // all at once on two threads.
        const bool writes = answers.size() % 3 != 0;
        registry_.invoke(writes ? "write_backup" : "list_backups", writes ? export_args(2) : json::object{},
                         [&p](CommandOutcome o) { p.set_value(std::move(o)); });
    }
    // Every call must succeed even while writes and rotation overlap.
    for (auto& a : answers) EXPECT_TRUE(a.get());
    // 16 writes a minute apart, all on one day: the newest 10 remain.
    EXPECT_EQ(call("list_backups")->as_array().size(), 10u);
}

}  // namespace
}  // namespace vortak::backup
