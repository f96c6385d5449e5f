/*
 * Tests ArgumentDecoder against tables of JSON argument texts. Each row is parsed with boost::json
 * and handed to a fresh decoder, which is read through one accessor. The test then compares ok(),
 * the decoded value and the first problem text with the row. Port rows show that only a JSON
 * integer in 0..65535 under the exact key "port" passes; fractions (even whole ones), exponent
 * forms, strings, booleans and null all fail with one range message. Arguments that are not an
 * object fail before any key is read, and a final test shows that the first recorded problem is
 * kept.
 */
#include "bridge/argument_decoder.hpp"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace vortak {
namespace {

// The problem field holds the expected first problem, or an empty text when there is none, because
// the test compares it with problem().value_or("").
struct PortCase {
    const char* label;
    const char* args;  // JSON text
    bool ok;
    std::uint16_t port;
    const char* problem;
};

class PortTable : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortTable, DecodesAnIntegerFrom0To65535AndNothingElse) {
    const auto& c = GetParam();
    const auto args = boost::json::parse(c.args);
    ArgumentDecoder decoder(args);
    const auto port = decoder.port("port");
    EXPECT_EQ(decoder.ok(), c.ok);
    // A failing row's port is never compared, so only the ok flag and the problem text matter for
    // it.
    if (c.ok) {
        EXPECT_EQ(port, c.port);
    }
    EXPECT_EQ(decoder.problem().value_or(""), c.problem);
}

// Range errors and type errors share this one message, which differs from the missing-key and
// non-object messages below.
constexpr const char* kRange = "\"port\" должен быть целым числом от 0 до 65535";

// Each label becomes the generated test's name, so labels must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Args, PortTable,
    ::testing::Values(PortCase{"zero", R"({"port":0})", true, 0, ""},
                      PortCase{"default_port", R"({"port":8765})", true, 8765, ""},
                      PortCase{"max", R"({"port":65535})", true, 65535, ""},
                      PortCase{"extra_keys_ignored", R"({"port":1,"host":"x"})", true, 1, ""},
                      PortCase{"too_big", R"({"port":70000})", false, 0, kRange},
                      PortCase{"just_too_big", R"({"port":65536})", false, 0, kRange},
                      PortCase{"negative", R"({"port":-1})", false, 0, kRange},
                      PortCase{"beyond_int64", R"({"port":18446744073709551615})", false, 0, kRange},
                      PortCase{"fraction", R"({"port":8080.5})", false, 0, kRange},
                      PortCase{"whole_but_written_as_fraction", R"({"port":8080.0})", false, 0, kRange},
                      PortCase{"exponent", R"({"port":8e3})", false, 0, kRange},
                      PortCase{"string", R"({"port":"8080"})", false, 0, kRange},
                      PortCase{"boolean", R"({"port":true})", false, 0, kRange},
                      PortCase{"null", R"({"port":null})", false, 0, kRange},
                      PortCase{"missing", R"({})", false, 0, "нет аргумента \"port\""},
                      PortCase{"other_case_key", R"({"Port":8080})", false, 0, "нет аргумента \"port\""},
                      PortCase{"args_array", R"([8080])", false, 0, "аргументы должны быть объектом JSON"},
                      PortCase{"args_null", R"(null)", false, 0, "аргументы должны быть объектом JSON"}),
    [](const auto& instance) { return std::string(instance.param.label); });

struct TextCase {
    const char* label;
    const char* args;
    bool ok;
    const char* value;
    const char* problem;
};

class TextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTable, DecodesAJsonString) {
    const auto& c = GetParam();
    const auto args = boost::json::parse(c.args);
    ArgumentDecoder decoder(args);
    // Any JSON string passes here, the empty string included, while a number or an object fails
    // with the must-be-a-string message.
    const auto value = decoder.text("msg");
    EXPECT_EQ(decoder.ok(), c.ok);
    if (c.ok) {
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(decoder.problem().value_or(""), c.problem);
}

INSTANTIATE_TEST_SUITE_P(Args, TextTable,
                         ::testing::Values(TextCase{"text", R"({"msg":"привет"})", true, "привет", ""},
                                           TextCase{"empty", R"({"msg":""})", true, "", ""},
                                           TextCase{"number", R"({"msg":5})", false, "", "\"msg\" должен быть строкой"},
                                           TextCase{"object", R"({"msg":{}})", false, "",
                                                    "\"msg\" должен быть строкой"},
                                           TextCase{"missing", R"({"text":"x"})", false, "", "нет аргумента \"msg\""}),
                         [](const auto& instance) { return std::string(instance.param.label); });

// text("ip") fails first because the key is missing, and port("port") would then fail on the
// string "x"; problem() still reports the missing "ip".
TEST(Args, KeepsTheFirstProblem) {
    const auto args = boost::json::parse(R"({"port":"x"})");
    ArgumentDecoder decoder(args);
    decoder.text("ip");
    decoder.port("port");
    EXPECT_EQ(decoder.problem().value_or(""), "нет аргумента \"ip\"");
}

}  // namespace
}  // namespace vortak
