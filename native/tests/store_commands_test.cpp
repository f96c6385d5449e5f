// The store's commands through the bridge registry, as the page calls them:
// store_apply's operations, the first start's move of local storage,
// store_open and store_export; and a list of 100,000 tasks.

#include "bridge/command_registry.hpp"
#include "store/js_json.hpp"
#include "support/recording_sink.hpp"
#include "support/store_fixture.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace vortak::store {
namespace {

namespace json = boost::json;
using Ids = std::vector<std::string>;

// Each test gets a fresh store folder and a StoreService built from its options, with the store
// commands registered on a registry that runs work on a two-thread pool.
class StoreCommands : public test::StoreFolder {
protected:
    void SetUp() override {
        StoreFolder::SetUp();
        service_ = std::make_shared<StoreService>(options());
        // The command table receives the pool's executor, the shared service and an AppHandle over
        // the recording sink, and registers the store commands under their page names.
        registry_.add(command_table(pool_.get_executor(), service_, AppHandle(sink_)));
    }
    void TearDown() override {
        // Joining the pool waits until queued command work finishes, so nothing still touches the
        // folder when StoreFolder removes it.
        pool_.join();
        StoreFolder::TearDown();
    }

    // This invokes a command the way the page does and blocks until its completion callback
    // delivers the outcome; invoke must return true for a registered name.
    CommandOutcome call(std::string_view name, json::value args = json::object{}) {
        std::promise<CommandOutcome> answer;
        EXPECT_TRUE(registry_.invoke(name, args, [&](CommandOutcome o) { answer.set_value(std::move(o)); }));
        return answer.get_future().get();
    }

    // store_apply takes its operations under the "ops" key of a single argument object.
    CommandOutcome apply(json::array ops) { return call("store_apply", json::object{{"ops", std::move(ops)}}); }

    // On failure this records the error text and returns an empty object, so the test goes on
    // without a stored state.
    json::object opened() {
        auto o = call("store_open");
        EXPECT_TRUE(o) << (o ? "" : o.error().text);
        return o ? o->as_object() : json::object{};
    }

    // The ids come back in stored list order, which is the order the operations tests check.
    Ids opened_ids() {
        Ids out;
        auto state = opened();
        for (const auto& t : state.at("tasks").as_array()) out.emplace_back(t.at("id").as_string());
        return out;
    }

    // Without a "before" key, a put of a new id goes to the end of the list and a put of an
    // existing id keeps that task's place.
    static json::object put(const std::string& id, const std::string& title = "задача") {
        return {{"op", "put_task"}, {"task", task(id, title)}};
    }

    std::shared_ptr<test::RecordingSink> sink_ = std::make_shared<test::RecordingSink>();
    // The pool is declared before the registry because the registry's initializer takes the pool's
    // executor; members are constructed in declaration order.
    boost::asio::thread_pool pool_{2};
    CommandRegistry registry_{pool_.get_executor()};
    std::shared_ptr<StoreService> service_;
};

struct OpCase {
    const char* name;
    json::array ops;
    // A new start of a, b, c is written before every case, so each case is independent of the one
    // before it.
    Ids after;  // the list after the ops, over a start of a, b, c
};

TEST_F(StoreCommands, OperationsChangeTheListAsTheyName) {
    // The "before" key names the id in front of which a new task is placed.
    auto before = [](const char* id, const char* b) {
        return json::object{{"op", "put_task"}, {"task", task(id)}, {"before", b}};
    };
    const OpCase cases[] = {
        {"a new task goes to the end", {put("d")}, {"a", "b", "c", "d"}},
        {"an existing task keeps its place", {put("a", "изменена")}, {"a", "b", "c"}},
        {"before an existing task", {before("d", "b")}, {"a", "d", "b", "c"}},
        {"before the first", {before("d", "a")}, {"d", "a", "b", "c"}},
        {"before an absent id: the end", {before("d", "zz")}, {"a", "b", "c", "d"}},
        {"an existing task put before another keeps its place", {before("c", "a")}, {"a", "b", "c"}},
        {"delete", {json::object{{"op", "delete_task"}, {"id", "b"}}}, {"a", "c"}},
        {"delete of an absent id", {json::object{{"op", "delete_task"}, {"id", "zz"}}}, {"a", "b", "c"}},
        {"replace the list",
         {json::object{{"op", "replace_tasks"}, {"tasks", json::array{task("y"), task("x")}}}},
         {"y", "x"}},
        {"several in order", {json::object{{"op", "delete_task"}, {"id", "a"}}, put("a")}, {"b", "c", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This resets the list to a, b, c, so every case starts from the same list.
        ASSERT_TRUE(
            apply({json::object{{"op", "replace_tasks"}, {"tasks", json::array{task("a"), task("b"), task("c")}}}}));
        auto answer = apply(c.ops);
        ASSERT_TRUE(answer) << answer.error().text;
        // "committed" counts every operation applied, including no-ops: the single delete of the
        // absent id "zz" still commits 1.
        EXPECT_EQ(answer->at("committed").to_number<std::size_t>(), c.ops.size());
        EXPECT_EQ(opened_ids(), c.after);
    }
    // The last case leaves b, c, a, so the task with id "a" is at index 2; putting it again keeps
    // that place and only its title changes.
    ASSERT_TRUE(apply({put("a", "новое имя")}));
    EXPECT_EQ(opened().at("tasks").at(2).at("title"), "новое имя");
}

// A task is stored as the page sent it, with its key order, unknown fields, nesting and nulls;
// js_stringify prints 1e21 the way JavaScript does, as 1e+21.
TEST_F(StoreCommands, ATaskIsKeptAsThePageGaveIt) {
    auto text = R"({"title":"Т","z":1,"a":[1.5,{"k":null}],"id":"q","createdAt":"2026-03-01T09:30:00.000Z","e":1e21})";
    ASSERT_TRUE(apply({json::object{{"op", "put_task"}, {"task", json::parse(text)}}}));
    auto stored = opened().at("tasks").at(0);
    EXPECT_EQ(js_stringify(stored, 0),
              R"({"title":"Т","z":1,"a":[1.5,{"k":null}],"id":"q","createdAt":"2026-03-01T09:30:00.000Z","e":1e+21})");
}

// Each new id is placed before "last", so they line up as m0 to m119 between "first" and "last" in
// the order they were put.
TEST_F(StoreCommands, ManyTasksPutBeforeOnePlaceStayInOrder) {
    // Each one halves the same gap: after about fifty the places are
    // renumbered, and the order must survive that.
    ASSERT_TRUE(apply({put("first"), put("last")}));
    Ids expected{"first"};
    for (int i = 0; i < 120; ++i) {
        auto id = "m" + std::to_string(i);
        ASSERT_TRUE(apply({json::object{{"op", "put_task"}, {"task", task(id)}, {"before", "last"}}}));
        expected.push_back(id);
    }
    expected.push_back("last");
    EXPECT_EQ(opened_ids(), expected);
}

// A later set replaces an earlier value, and a set to null removes the key, leaving only the theme
// with the value "dark".
TEST_F(StoreCommands, ValuesAreSetAndRemoved) {
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", "vortak7_theme"}, {"value", "light"}},
                       json::object{{"op", "set"}, {"key", "vortak7_username"}, {"value", "Оля"}}}));
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", "vortak7_theme"}, {"value", "dark"}},
                       json::object{{"op", "set"}, {"key", "vortak7_username"}, {"value", nullptr}}}));
    EXPECT_EQ(opened().at("values"), (json::object{{"vortak7_theme", "dark"}}));
}

// An append adds items to a value that holds JSON list text; "keep" caps the list at its newest
// entries, and the result is read back as one whole text.
TEST_F(StoreCommands, AListValueGrowsByAppendsKeepsItsLastItemsAndIsReadWhole) {
    const std::string key = "vortak7_chat_messages";
    auto line = [](int i) {
        return json::object{{"id", "m" + std::to_string(i)}, {"text", "строка " + std::to_string(i)}};
    };
    auto append = [&](json::array items, std::int64_t keep) {
        return json::object{{"op", "append"}, {"key", key}, {"items", std::move(items)}, {"keep", keep}};
    };
    // "(нет)" marks a key that is absent from the stored values.
    auto stored = [&]() -> std::string {
        auto values = opened().at("values").as_object();
        return values.contains(key) ? std::string(values.at(key).as_string()) : "(нет)";
    };
    // The expected stored text is the compact js_stringify of the items, the same form the page
    // writes.
    auto text_of = [&](std::initializer_list<int> ids) {
        json::array a;
        for (int i : ids) a.push_back(line(i));
        return js_stringify(a, 0);
    };

    // The page's first write is the whole list; appends then go on from it.
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", key}, {"value", text_of({1, 2})}}}));
    // Two appends in one call build on the set list 1, 2: adding 3, then 4 and 5, gives 1 to 5,
    // and a keep of 10 removes nothing.
    ASSERT_TRUE(apply({append({line(3)}, 10), append({line(4), line(5)}, 10)}));
    EXPECT_EQ(stored(), text_of({1, 2, 3, 4, 5}));
    // The bound: only the last `keep` stay.
    ASSERT_TRUE(apply({append({line(6)}, 3)}));
    EXPECT_EQ(stored(), text_of({4, 5, 6}));
    // Read back after the program's restart.
    service_ = std::make_shared<StoreService>(options());
    CommandRegistry fresh{pool_.get_executor()};
    fresh.add(command_table(pool_.get_executor(), service_, AppHandle(sink_)));
    std::promise<CommandOutcome> answer;
    fresh.invoke("store_open", json::object{}, [&](CommandOutcome o) { answer.set_value(std::move(o)); });
    auto reopened = answer.get_future().get();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->at("values").at(key).as_string(), text_of({4, 5, 6}));

    // A set replaces the list whole, a clear removes it, and a value that is
    // not a list is replaced by the first append.
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", key}, {"value", "[]"}}, append({line(7)}, 5)}));
    EXPECT_EQ(stored(), text_of({7}));
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", key}, {"value", nullptr}}}));
    EXPECT_EQ(stored(), "(нет)");
    // "{не список" is not list text, so the append discards it and starts a new list with item 8.
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", key}, {"value", "{не список"}}, append({line(8)}, 5)}));
    EXPECT_EQ(stored(), text_of({8}));
    // A keep of 0 leaves no items, and the key then reads as absent.
    ASSERT_TRUE(apply({append({line(9)}, 0)}));
    EXPECT_EQ(stored(), "(нет)");

    // Malformed appends refuse the whole call.
    const json::object bad[] = {
        {{"op", "append"}, {"key", key}, {"items", "строка"}, {"keep", 5}},
        {{"op", "append"}, {"key", key}, {"items", json::array{line(1)}}, {"keep", -1}},
        {{"op", "append"}, {"key", key}, {"items", json::array{line(1)}}, {"keep", 2.5}},
        {{"op", "append"}, {"items", json::array{line(1)}}, {"keep", 5}},
    };
    // Each bad op follows a valid append in the same call, and the store still reads "(нет)"
    // afterwards, so the valid append was refused along with it; the bad ops are items that are
    // not an array, a negative keep, a fractional keep and a missing key.
    for (const auto& op : bad) EXPECT_FALSE(apply({append({line(10)}, 5), op})) << json::serialize(op);
    EXPECT_EQ(stored(), "(нет)");
}

TEST_F(StoreCommands, ARefusedOperationRefusesTheWholeCall) {
    ASSERT_TRUE(apply({put("a")}));
    // The refused operations are an unknown op, a task without an id, a set of a number, and a
    // delete without an id; the last one follows a valid delete of "a", which must not be kept.
    const json::array bad_ops[] = {
        {put("b"), json::object{{"op", "teleport"}}},
        {put("b"), json::object{{"op", "put_task"}, {"task", json::object{{"title", "без id"}}}}},
        {put("b"), json::object{{"op", "set"}, {"key", "k"}, {"value", 5}}},
        {json::object{{"op", "delete_task"}, {"id", "a"}}, json::object{{"op", "delete_task"}}},
    };
    for (const auto& ops : bad_ops) {
        auto answer = apply(ops);
        ASSERT_FALSE(answer);
        // rfind with position 0 can match only at the start, so comparing its result to 0 checks
        // the prefix.
        EXPECT_EQ(answer.error().text.rfind("Изменения не сохранены: ", 0), 0u) << answer.error().text;
    }
    // An "ops" value that is not an array is refused as well.
    EXPECT_FALSE(call("store_apply", json::object{{"ops", "всё"}}));
    EXPECT_EQ(opened_ids(), Ids{"a"});
    EXPECT_TRUE(opened().at("values").as_object().empty());
}

TEST_F(StoreCommands, LocalStorageMovesOnceAndTheFirstOfAnIdKeepsIt) {
    ASSERT_TRUE(apply({put("a", "в хранилище")}));
    auto open = opened();
    EXPECT_FALSE(open.at("movedFromLocal").as_bool());
    EXPECT_FALSE(open.at("readOnly").as_bool());
    EXPECT_TRUE(open.at("notice").is_null());

    // The page's list repeats "b", repeats the stored "a", and has one task without an id.
    json::array tasks{task("b", "первая b"), task("a", "из страницы"), task("b", "вторая b"),
                      json::object{{"title", "без id"}}, task("c")};
    json::object values{{"vortak7_theme", "light"}, {"vortak7_tasks_unreadable", "[1,"}};
    auto moved = call("store_move_local", json::object{{"tasks", tasks}, {"values", values}});
    ASSERT_TRUE(moved) << moved.error().text;
    EXPECT_EQ(moved->at("moved"), true);

    auto after = opened();
    EXPECT_TRUE(after.at("movedFromLocal").as_bool());
    const auto& list = after.at("tasks").as_array();
    // Four tasks result: the stored "a" with its title, the first "b" only, the id-less task with
    // a newly made non-empty id, and "c"; the page's copies of "a" and the second "b" are dropped.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].at("title"), "в хранилище");
    EXPECT_EQ(list[1].at("title"), "первая b");
    EXPECT_EQ(list[2].at("title"), "без id");
    EXPECT_FALSE(list[2].at("id").as_string().empty());
    EXPECT_EQ(list[3].at("id"), "c");
    // The values are copied exactly as given, including the unreadable text "[1,".
    EXPECT_EQ(after.at("values"), values);

    // A program killed after the commit but before the page marked its
    // storage moves again: nothing changes.
    auto again = call("store_move_local", json::object{{"tasks", json::array{task("d")}},
                                                       {"values", json::object{{"vortak7_theme", "dark"}}}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at("moved"), false);
    // A repeated move reports moved false, and the stored state stays identical to the state after
    // the first move.
    EXPECT_EQ(opened(), after);
}

TEST_F(StoreCommands, ExportTextIsThePagesTextOfWhatIsStored) {
    // The node-made export of the fixture's last case, stored and exported again.
    auto cases = json::parse(test::read_fixture("js-json-cases.json")).as_array();
    const auto& expected = cases.back().at("expected").as_string();
    auto payload = json::parse(cases.back().at("input").as_string());
    json::array ops{
        json::object{{"op", "replace_tasks"}, {"tasks", payload.at("tasks")}},
        json::object{{"op", "set"}, {"key", "vortak7_tags"}, {"value", js_stringify(payload.at("customTags"), 0)}}};
    ASSERT_TRUE(apply(ops));
    // The export time is fixed, so the text can be compared in full with the expected text.
    auto now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{12};
    auto text = service_->export_text(now);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, expected);

    auto answer = call("store_export");
    ASSERT_TRUE(answer);
    const auto& through_bridge = answer->at("text").as_string();
    // The bridge export stamps the current time, so the last 30 characters, which hold the time,
    // are cut from both texts before they are compared.
    EXPECT_EQ(std::string_view(through_bridge).substr(0, through_bridge.size() - 30),
              std::string_view(expected).substr(0, expected.size() - 30));
}

TEST_F(StoreCommands, ExportOfAnEmptyStore) {
    // 3,723,004 ms after midnight is 1 h, 2 min, 3 s and 4 ms, which appears as 01:02:03.004 in
    // exportedAt.
    auto now = std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::milliseconds{3'723'004};
    // A columns value that is not list text exports as an empty customColumns array, and an empty
    // store exports empty tasks and customTags.
    ASSERT_TRUE(apply({json::object{{"op", "set"}, {"key", "vortak7_columns"}, {"value", "не список"}}}));
    EXPECT_EQ(*service_->export_text(now),
              "{\n  \"tasks\": [],\n  \"customTags\": [],\n  \"customColumns\": [],\n"
              "  \"exportedAt\": \"2026-01-02T01:02:03.004Z\"\n}");
}

TEST_F(StoreCommands, AHundredThousandTasksAreWrittenAndReadBack) {
    constexpr int kCount = 100'000;
    json::array tasks;
    tasks.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        tasks.push_back(json::object{{"title", "задача " + std::to_string(i)},
                                     {"description", "описание"},
                                     {"priority", "medium"},
                                     {"tags", json::array{"dev"}},
                                     {"completed", i % 3 == 0},
                                     {"id", "id" + std::to_string(i)},
                                     {"createdAt", "2026-03-01T09:30:00.000Z"}});
    ASSERT_TRUE(apply({json::object{{"op", "replace_tasks"}, {"tasks", tasks}}}));
    // id5 is modified in place and id7 is deleted, leaving kCount - 1 tasks.
    ASSERT_TRUE(apply({json::object{{"op", "put_task"}, {"task", task("id5", "изменена")}},
                       json::object{{"op", "delete_task"}, {"id", "id7"}}}));

    // A separate service reads the file, so the check covers what reached disk, not what one
    // service holds in memory.
    auto fresh = std::make_unique<StoreService>(options())->read_all();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->tasks.size(), static_cast<std::size_t>(kCount - 1));
    // After the deleted i = 7 the stored index "at" lags i by one, and it advances only for tasks
    // that are kept.
    for (int i = 0, at = 0; i < kCount; ++i) {
        if (i == 7) continue;
        const auto& t = fresh->tasks[static_cast<std::size_t>(at++)];
        if (i == 5) {
            EXPECT_EQ(t, task("id5", "изменена"));
            continue;
        }
        // The loop stops at the first mismatch, so a wrong list reports one failure instead of up
        // to 100,000.
        if (t != tasks[static_cast<std::size_t>(i)]) {
            ADD_FAILURE() << "task " << i << " differs";
            break;
        }
    }
}

}  // namespace
}  // namespace vortak::store
