/*
 * Checks parse_ws_message and serialize for the WsMessage alternatives chat, user_joined,
 * user_left, users_list and error. Reading accepts exactly one JSON object with a known,
 * case-sensitive type tag and its fields in the right JSON types. Keys may come in any order,
 * extra keys and surrounding whitespace are ignored, and nesting may reach 128 levels. Anything
 * else gives nullopt. Writing gives compact JSON with type first and the fields in a fixed order,
 * and what is written reads back equal.
 */
#include "chat/protocol.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vortak::chat {
namespace {

struct ReadCase {
    const char* label;
    std::string text;
    std::optional<WsMessage> expected;  // nullopt: the frame is invalid
};

// Builds a frame whose total nesting is depth: the object is one level and depth - 1 arrays inside
// it give the rest, so nested_arrays(3) ends in "x":[[]]}. depth must be at least 1.
std::string nested_arrays(int depth) {
    // {"type":"error","message":"m","x": [[...]]}: the object is one level.
    return R"({"type":"error","message":"m","x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ParsesExactlyWhatTheFormatAllows) {
    const auto& c = GetParam();
    EXPECT_EQ(parse_ws_message(c.text), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, ReadTable,
    ::testing::Values(
        ReadCase{"chat", R"({"type":"chat","author":"a","text":"t","timestamp":"z"})", Chat{"a", "t", "z"}},
        ReadCase{"tag_last", R"({"author":"a","text":"t","timestamp":"z","type":"chat"})", Chat{"a", "t", "z"}},
        ReadCase{"extra_key_ignored", R"({"type":"chat","id":7,"author":"a","text":"t","timestamp":"z"})",
                 Chat{"a", "t", "z"}},
        ReadCase{"blanks_around", " \n\t{\"type\":\"error\",\"message\":\"m\"} \r\n", Error{"m"}},
        ReadCase{"cyrillic", R"({"type":"chat","author":"Гость","text":"привет","timestamp":"z"})",
                 Chat{"Гость", "привет", "z"}},
        ReadCase{"escaped_cyrillic", R"({"type":"error","message":"\u041f"})", Error{"П"}},
        ReadCase{"user_joined", R"({"type":"user_joined","name":"A","users":["A","B","A"]})",
                 UserJoined{"A", {"A", "B", "A"}}},
        ReadCase{"user_left_empty_list", R"({"type":"user_left","name":"A","users":[]})", UserLeft{"A", {}}},
        ReadCase{"users_list", R"({"users":["x"],"type":"users_list"})", UsersList{{"x"}}},
        ReadCase{"error", R"({"type":"error","message":""})", Error{""}},
        ReadCase{"depth_128_allowed", nested_arrays(128), Error{"m"}},
        // invalid frames
        ReadCase{"depth_129", nested_arrays(129), std::nullopt},
        ReadCase{"missing_timestamp", R"({"type":"chat","author":"a","text":"t"})", std::nullopt},
        ReadCase{"capitalised_tag", R"({"type":"Chat","author":"a","text":"t","timestamp":"z"})", std::nullopt},
        ReadCase{"unknown_tag", R"({"type":"ping"})", std::nullopt},
        ReadCase{"no_tag", R"({"author":"a","text":"t","timestamp":"z"})", std::nullopt},
        ReadCase{"tag_not_string", R"({"type":1,"message":"m"})", std::nullopt},
        ReadCase{"text_is_number", R"({"type":"chat","author":"a","text":5,"timestamp":"z"})", std::nullopt},
        ReadCase{"author_null", R"({"type":"chat","author":null,"text":"t","timestamp":"z"})", std::nullopt},
        ReadCase{"users_not_array", R"({"type":"users_list","users":"A"})", std::nullopt},
        ReadCase{"users_with_number", R"({"type":"users_list","users":["A",1]})", std::nullopt},
        ReadCase{"second_object", R"({"type":"error","message":"m"}{"type":"error","message":"n"})", std::nullopt},
        ReadCase{"trailing_text", R"({"type":"error","message":"m"} x)", std::nullopt},
        ReadCase{"array_not_object", R"([{"type":"error","message":"m"}])", std::nullopt},
        ReadCase{"bare_string", R"("chat")", std::nullopt}, ReadCase{"plain_name", "Гость", std::nullopt},
        ReadCase{"truncated", R"({"type":"error","message":"m")", std::nullopt}, ReadCase{"empty", "", std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.label); });

struct WriteCase {
    const char* label;
    WsMessage message;
    std::string expected;
};

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, WritesCompactJsonInFieldOrderByteForByte) {
    EXPECT_EQ(serialize(GetParam().message), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, WriteTable,
    ::testing::Values(
        WriteCase{"chat", Chat{"Гость", "привет, мир", "2026-01-02T03:04:05.678Z"},
                  R"({"type":"chat","author":"Гость","text":"привет, мир","timestamp":"2026-01-02T03:04:05.678Z"})"},
        WriteCase{"user_joined", UserJoined{"A", {"A", "B", "A"}},
                  R"({"type":"user_joined","name":"A","users":["A","B","A"]})"},
        WriteCase{"user_left_empty", UserLeft{"A", {}}, R"({"type":"user_left","name":"A","users":[]})"},
        WriteCase{"users_list", UsersList{{"Ёж"}}, R"({"type":"users_list","users":["Ёж"]})"},
        WriteCase{"error", Error{"сбой"}, R"({"type":"error","message":"сбой"})"},
        WriteCase{"escapes", Chat{"q\"b\\", "line\nbreak\ttab\x01", "/"},
                  R"({"type":"chat","author":"q\"b\\","text":"line\nbreak\ttab\u0001","timestamp":"/"})"},
        WriteCase{"emoji_as_utf8", Error{"\xF0\x9F\x9F\xA2"}, "{\"type\":\"error\",\"message\":\"\xF0\x9F\x9F\xA2\"}"}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(Protocol, WhatIsWrittenReadsBackTheSame) {
    const WsMessage messages[] = {Chat{"a\nb", "т", "z"}, UserJoined{"x", {"y"}}, UserLeft{"x", {}}, UsersList{{}},
                                  Error{"\"e\""}};
    // The cases include a newline in a field, empty user lists and quotes, which must survive the
    // escaping in both directions.
    for (const auto& m : messages) EXPECT_EQ(parse_ws_message(serialize(m)), m) << serialize(m);
}

}  // namespace
}  // namespace vortak::chat
