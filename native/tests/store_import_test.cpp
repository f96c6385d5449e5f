// The texts the store shares with the page: JSON written as the page's
// JSON.stringify writes it (held to node's own output), an import read as the
// page reads it (the cases the page's own test reads too), task ids made as
// the page makes them, and an import appended to the store.

#include "store/import_plan.hpp"
#include "store/js_json.hpp"
#include "support/recording_sink.hpp"
#include "support/store_fixture.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace vortak::store {
namespace {

namespace json = boost::json;

// Each fixture case pairs a JSON input with the text node printed for it. Every case is checked
// against both ways the store prints JSON, so the direct printer and the re-indenting printer must
// each agree with node.
TEST(StoreJsJson, PrintsAsNodesJsonStringify) {
    auto cases = json::parse(test::read_fixture("js-json-cases.json")).as_array();
    // Requiring more than 40 cases stops a missing or truncated fixture from passing with few or
    // no checks.
    ASSERT_GT(cases.size(), 40u);
    for (const auto& c : cases) {
        std::string input(c.at("input").as_string());
        SCOPED_TRACE(input);
        const auto& expected = c.at("expected").as_string();
        boost::system::error_code ec;
        auto value = json::parse(input, ec);
        ASSERT_FALSE(ec);
        // A top-level double goes only through the number printer; the indented checks below are
        // for every other kind of value.
        if (value.is_double()) {
            // A number read as the C library reads it, correctly rounded:
            // Boost.JSON 1.81 rounds mantissas beyond 19 digits otherwise
            // than JavaScript (its precise mode came later), which is the
            // reader's matter, not the printer's.
            std::string out;
            append_js_number(out, std::strtod(input.c_str(), nullptr));
            EXPECT_EQ(out, expected);
            continue;
        }
        // The second argument is the indent width, and 2 must match the indentation of the
        // fixture's expected text.
        EXPECT_EQ(js_stringify(value, 2), expected);
        // The export's path: the compact text re-indented.
        std::string reindented;
        append_reindented(reindented, js_stringify(value, 0), 2, 0);
        EXPECT_EQ(reindented, expected);
    }
}

// These cases follow JavaScript's number printing. It uses the shortest digits that read back to
// the same double, and plain decimals from 1e-6 up to below 1e21, with exponent form outside that
// range. So 1.5e-6 stays decimal while -1e-7 and 1e21 switch to exponent form. Negative zero
// prints as 0 and an infinity as null, as JSON.stringify gives.
TEST(StoreJsJson, NumbersAsJavaScriptPrintsThem) {
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {-1e-7, "-1e-7"},
        {1.5e-6, "0.0000015"},
        {2.5, "2.5"},
        {-0.0, "0"},
        {1.0 / 0.0, "null"},
    };
    for (auto [number, text] : cases) {
        std::string out;
        append_js_number(out, number);
        EXPECT_EQ(out, text);
    }
}

// Builds an object holding only the members the plan has, in the order tasks, customTags,
// customColumns. The test compares printed text, so a fixture's expected plan must list its
// members in that same order and leave absent ones out.
json::value plan_json(const ImportPlan& plan) {
    json::object o;
    if (plan.tasks) {
        json::array tasks;
        for (const auto& t : *plan.tasks) tasks.push_back(t);
        o["tasks"] = std::move(tasks);
    }
    auto names = [](const std::vector<std::string>& list) {
        json::array a;
        for (const auto& n : list) a.emplace_back(n);
        return a;
    };
    if (plan.custom_tags) o["customTags"] = names(*plan.custom_tags);
    if (plan.custom_columns) o["customColumns"] = names(*plan.custom_columns);
    return o;
}

// A case whose plan is null is one the page refuses, so plan_import must return nothing for it;
// otherwise the plan must print exactly as the expected one.
TEST(StoreImportPlan, ReadsEveryCaseAsThePageDoes) {
    auto cases = json::parse(test::read_fixture("import-cases.json")).as_array();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.at("name").as_string()));
        auto plan = plan_import(c.at("text").as_string());
        if (c.at("plan").is_null()) {
            EXPECT_FALSE(plan);
            continue;
        }
        ASSERT_TRUE(plan);
        EXPECT_EQ(js_stringify(plan_json(*plan), 0), js_stringify(c.at("plan"), 0));
    }
}

// Lower-casing covers non-ASCII capitals such as Cyrillic and accented Latin, not ASCII only. The
// second case is trimmed of the bytes around the word as well, and a name of only whitespace
// becomes empty.
TEST(StoreImportPlan, NamesAreTrimmedAndLowerCasedAsJavaScriptDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Работа\t", "работа"},
        {"\xc2\xa0ÉCOLE\xe3\x80\x80", "école"},
        {"ΣΑΣ", "σασ"},
        {"MiXeD 1", "mixed 1"},
        {" \n ", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(normalise_name(in), out) << in;
}

// The expected ids read as `now` in base 36, an underscore, then the random number's base-36
// digits after the point. So 36 gives "10" and a random 0 adds nothing, making "10_", while 0 with
// 0.5 (0.i in base 36) gives "0_i".
TEST(StoreTaskId, IdsAreMadeAsThePageMakesThem) {
    // Expected texts from node: newTaskId(now, random).
    struct Case {
        std::int64_t now;
        double random;
        const char* id;
    };
    const Case cases[] = {
        {0, 0.5, "0_i"},
        {1700000000000, 0.123456789, "loyw3v28_4fzzz"},
        {36, 0, "10_"},
    };
    for (const auto& c : cases) EXPECT_EQ(new_task_id(c.now, c.random), c.id);
    // Ids from the live source depend on the clock and a random number, so only their shape and
    // near-uniqueness are checked.
    auto source = task_id_source();
    // [0-9a-z]+_[0-9a-z]{0,5}
    auto shaped = [](const std::string& id) {
        auto cut = id.find('_');
        auto base36 = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
        return cut != std::string::npos && cut > 0 && id.size() - cut - 1 <= 5 &&
               std::all_of(id.begin(), id.begin() + static_cast<std::ptrdiff_t>(cut), base36) &&
               std::all_of(id.begin() + static_cast<std::ptrdiff_t>(cut) + 1, id.end(), base36);
    };
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        auto id = source();
        EXPECT_TRUE(shaped(id)) << id;
        seen.insert(id);
    }
    // Demanding more than 990 distinct ids out of 1000 leaves room for a few repeats rather than
    // requiring all to differ.
    EXPECT_GT(seen.size(), 990u);
    // iso_time takes milliseconds since the epoch and prints UTC with milliseconds and a trailing
    // Z, in the form Date.prototype.toISOString gives.
    EXPECT_EQ(iso_time(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(iso_time(1772713800123), "2026-03-05T12:30:00.123Z");
}

class StoreImport : public test::StoreFolder {};

// Both imported tasks carry the id of the stored task, so each must get a fresh id of its own
// while the stored task stays first. The whole import must raise a single store_changed event.
TEST_F(StoreImport, AnImportIsAppendedInOneGoAndSaysWhatItDid) {
    auto sink = std::make_shared<test::RecordingSink>();
    auto store = make_store();
    store->attach(AppHandle(sink));
    ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("mine")}},
                                         json::object{{"op", "set"}, {"key", "vortak7_tags"}, {"value", "[\"x\"]"}}}));
    auto now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{12};
    auto text = R"({"tasks": [{"title": "Первая", "id": "mine"}, {"title": "Вторая", "id": "mine"}],
                    "customTags": ["x"], "customColumns": ["Тест"]})";
    auto summary = store->import_text(text, now);
    ASSERT_TRUE(summary) << summary.error().text;
    // The tags given equal the stored ["x"], and the expected summary and its description report
    // only the two tasks and the replaced columns.
    EXPECT_EQ(*summary, (ImportSummary{2, false, true}));
    EXPECT_EQ(describe(*summary), "Импортировано задач: 2; колонки заменены");

    auto state = store->read_all();
    ASSERT_TRUE(state);
    auto list = ids(*state);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "mine");
    EXPECT_NE(list[1], "mine");
    EXPECT_NE(list[1], list[2]);
    // The imported task is stored with defaults filled in after the given title. Its id from the
    // text is replaced, createdAt comes from `now`, and the keys must appear in the order shown.
    EXPECT_EQ(js_stringify(state->tasks[1], 0),
              R"({"title":"Первая","description":"","priority":"medium","status":"backlog","quadrant":"q2","tags":[],)"
              R"("completed":false,"id":")" +
                  list[1] + R"(","createdAt":"2026-03-05T12:00:00.000Z"})");
    // Column names are normalised the way names are in the test above, so "Тест" is stored
    // lower-cased.
    EXPECT_EQ(state->values.at("vortak7_columns"), R"(["тест"])");

    auto events = sink->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "store_changed");
    EXPECT_EQ(json::parse(events[0].payload), (json::object{{"source", "command-line"}}));
}

// The second task's numeric title makes the whole text invalid. So neither the first task nor the
// customTags may be written, and no event is raised.
TEST_F(StoreImport, ARefusedImportChangesNothing) {
    auto sink = std::make_shared<test::RecordingSink>();
    auto store = make_store();
    store->attach(AppHandle(sink));
    ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("mine")}}}));
    auto refused = store->import_text(R"({"tasks": [{"title": "ok"}, {"title": 1}], "customTags": ["a"]})",
                                      std::chrono::system_clock::now());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Ошибка импорта: неверный формат данных");
    auto state = store->read_all();
    ASSERT_TRUE(state);
    EXPECT_EQ(ids(*state), std::vector<std::string>{"mine"});
    EXPECT_TRUE(state->values.empty());
    EXPECT_TRUE(sink->events().empty());
}

// An export read back appends copies at the end in the same order, each with a fresh id, so all
// four ids differ.
TEST_F(StoreImport, AnExportImportedAgainDoublesTheListWithFreshIds) {
    auto store = make_store();
    ASSERT_TRUE(store->apply(json::array{json::object{{"op", "put_task"}, {"task", task("a", "одна")}},
                                         json::object{{"op", "put_task"}, {"task", task("b", "две")}}}));
    auto text = store->export_text(std::chrono::system_clock::now());
    ASSERT_TRUE(text);
    auto summary = store->import_text(*text, std::chrono::system_clock::now());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->tasks_added, 2u);
    auto state = store->read_all();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->tasks.size(), 4u);
    EXPECT_EQ(state->tasks[2].at("title"), "одна");
    EXPECT_EQ(state->tasks[3].at("title"), "две");
    auto list = ids(*state);
    std::set<std::string> unique(list.begin(), list.end());
    EXPECT_EQ(unique.size(), 4u);
}

// The given id and createdAt are replaced, dueDate keeps its place after the title, and recurrence
// is stored last, after createdAt. An import whose rule the store does not accept is refused.
TEST_F(StoreImport, ARecurringTaskKeepsItsRuleAfterCreatedAtAsThePageStoresIt) {
    auto store = make_store();
    auto now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{12};
    auto text = R"({"tasks": [{"title": "Планёрка", "recurrence": {"rule": "FREQ=WEEKLY;BYDAY=TU", "from": "due"},
                                "dueDate": "2026-03-03", "id": "old", "createdAt": "2026-01-01T00:00:00.000Z"}]})";
    auto summary = store->import_text(text, now);
    ASSERT_TRUE(summary) << summary.error().text;
    auto state = store->read_all();
    ASSERT_TRUE(state);
    auto list = ids(*state);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(
        js_stringify(state->tasks[0], 0),
        R"({"title":"Планёрка","dueDate":"2026-03-03","description":"","priority":"medium","status":"backlog",)"
        R"("quadrant":"q2","tags":[],"completed":false,"id":")" +
            list[0] +
            R"(","createdAt":"2026-03-05T12:00:00.000Z","recurrence":{"rule":"FREQ=WEEKLY;BYDAY=TU","from":"due"}})");

    // Exported and imported again, the rule comes back unchanged.
    auto exported = store->export_text(now);
    ASSERT_TRUE(exported);
    ASSERT_TRUE(store->import_text(*exported, now));
    state = store->read_all();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->tasks.size(), 2u);
    EXPECT_EQ(state->tasks[1].at("recurrence"), state->tasks[0].at("recurrence"));

    auto refused =
        store->import_text(R"({"tasks": [{"title": "a", "recurrence": {"rule": "каждый день", "from": "due"}}]})", now);
    EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace vortak::store
