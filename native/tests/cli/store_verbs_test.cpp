/*
 * Runs the import and export verbs through run_store_verb against a real StoreService whose
 * database and backups live under a per-test temporary folder. Each call gets the fixture's work
 * folder as the caller's folder, so relative paths resolve there, and a fixed clock. Successful
 * verbs are checked for exit status, standard output and the files written. Refused ones are
 * checked for a refusal status, a reason on standard error and an unchanged store.
 */
#include "main/store_verbs.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace vortak::cli {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class StoreVerbs : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("vortak-verbs-test-" + std::to_string(random()));
        fs::create_directories(root_ / "work");
        service_ = std::make_unique<store::StoreService>(
            store::StoreOptions{root_ / "data" / "vortak7" / "vortak7.sqlite3", root_ / "data" / "backups", {}});
    }
    void TearDown() override {
        // The service goes first, so the store is closed before remove_all deletes its folder.
        service_.reset();
        fs::remove_all(root_);
    }

    VerbOutcome run(const Invocation& invocation) {
        return run_store_verb(*service_, invocation, root_ / "work", now_);
    }

    fs::path root_;
    std::unique_ptr<store::StoreService> service_;
    // One fixed time for every verb and export_text call, so two exports of the same tasks can be
    // compared byte for byte.
    store::SystemTime now_ = std::chrono::sys_days{std::chrono::year{2026} / 3 / 20} + std::chrono::hours{10};
};

constexpr const char* kTwoTasks = R"({"tasks":[{"id":"a","title":"Первая","status":"todo"},)"
                                  R"({"id":"b","title":"Вторая","status":"done"}],"customTags":["дом"]})";

TEST_F(StoreVerbs, ImportAppendsAndExportWritesWhatTheStoreGivesToAFileOrStandardOutput) {
    write(root_ / "work" / "in.json", kTwoTasks);
    const VerbOutcome imported = run(ImportTasks{"in.json"});  // relative to the caller's folder
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The expected line comes from describe on a summary of two imported tasks, so the test
    // follows the summary's wording instead of pinning it.
    EXPECT_EQ(imported.out, store::describe(store::ImportSummary{2, true, false}) + "\n");
    EXPECT_EQ(imported.err, "");

    const auto expected = service_->export_text(now_);
    ASSERT_TRUE(expected);
    EXPECT_NE(expected->find("Вторая"), std::string::npos);

    const VerbOutcome to_stdout = run(ExportTasks{});
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.out, *expected);  // byte for byte, no newline added

    const VerbOutcome to_file = run(ExportTasks{"out.json"});
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(read(root_ / "work" / "out.json"), *expected);
    const fs::path absolute = root_ / "abs.json";
    // An absolute path is used as given, not joined to the work folder.
    EXPECT_EQ(run(ExportTasks{absolute.string()}).status, 0);
    EXPECT_EQ(read(absolute), *expected);

    // The export reads back as an import of the same tasks.
    write(root_ / "work" / "again.json", *expected);
    EXPECT_EQ(run(ImportTasks{"again.json"}).status, 0);
    const auto parsed = boost::json::parse(*service_->export_text(now_));
    // Importing the export of tasks a and b adds them again instead of replacing them: 2 tasks
    // plus 2 gives 4.
    EXPECT_EQ(parsed.at("tasks").as_array().size(), 4u);
}

TEST_F(StoreVerbs, RefusalsSayWhyAndChangeNothing) {
    write(root_ / "work" / "bad.json", R"({"tasks":[{"title":1}]})");
    write(root_ / "work" / "junk.json", "not json at all");
    // Taken after the input files exist but before any verb runs, so the final comparison shows
    // that every refused verb left the store as it was.
    const std::string before = *service_->export_text(now_);

    struct Case {
        Invocation invocation;
        std::string reason;  // part of the text on standard error
    };
    // Each case fails at a different step: a missing file, a path that is a folder, text that is
    // not JSON, JSON whose task has a number for a title, and an export into a folder that does
    // not exist.
    const std::vector<Case> cases{
        {ImportTasks{"missing.json"}, "missing.json"},
        {ImportTasks{"."}, "Не удалось прочитать файл"},
        {ImportTasks{"junk.json"}, "Ошибка импорта"},
        {ImportTasks{"bad.json"}, "Ошибка импорта"},
        {ExportTasks{"no-such-folder/out.json"}, "Не удалось записать файл"},
    };
    for (const Case& c : cases) {
        const VerbOutcome outcome = run(c.invocation);
        EXPECT_EQ(outcome.status, kRefusedStatus) << c.reason;
        EXPECT_EQ(outcome.out, "") << c.reason;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.back(), '\n');
    }
    EXPECT_EQ(*service_->export_text(now_), before);
    // A refused export leaves nothing behind, not even the folder it named.
    EXPECT_FALSE(fs::exists(root_ / "work" / "no-such-folder"));
}

}  // namespace
}  // namespace vortak::cli
