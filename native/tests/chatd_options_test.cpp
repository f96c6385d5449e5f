/*
 * Tests chatd's parse_options on argument lists that leave out the program name. A table checks
 * the defaults (port 8765, no origins) and that --port takes a decimal from 0 to 65535 with
 * nothing trailing. It also checks that --allow-origin may repeat and keeps its order, that
 * --log-messages takes no value, and that unknown options or missing values give an error. The
 * parsed options are compared only for rows expected to succeed. A second test covers -h, --help
 * and --version, which set their flags without an error but do not hide an error elsewhere on the
 * line.
 */
#include "chatd/options.hpp"

#include <gtest/gtest.h>

namespace vortak::chatd {
namespace {

// log_messages defaults to false, so rows that leave it out expect the flag unset; port and
// origins are read only for rows with ok set.
struct OptionsCase {
    const char* label;
    std::vector<std::string> args;
    bool ok;
    std::uint16_t port;
    std::vector<std::string> origins;
    bool log_messages = false;
};

class OptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTable, ParsesTheCommandLine) {
    const auto& c = GetParam();
    auto r = parse_options(c.args);
    // error is an optional message that is empty on success, and its text is streamed so that an
    // unexpected failure shows its reason.
    EXPECT_EQ(!r.error, c.ok) << r.error.value_or("");
    if (!c.ok) return;
    EXPECT_EQ(r.options.port, c.port);
    EXPECT_EQ(r.options.allowed_origins, c.origins);
    EXPECT_EQ(r.options.log_messages, c.log_messages);
}

INSTANTIATE_TEST_SUITE_P(
    Chatd, OptionsTable,
    ::testing::Values(OptionsCase{"defaults", {}, true, 8765, {}},
                      OptionsCase{"port", {"--port", "9000"}, true, 9000, {}},
                      OptionsCase{"port_zero", {"--port", "0"}, true, 0, {}},
                      OptionsCase{"port_max", {"--port", "65535"}, true, 65535, {}},
                      OptionsCase{"origins",
                                  {"--allow-origin", "http://a:1", "--allow-origin", "http://b"},
                                  true,
                                  8765,
                                  {"http://a:1", "http://b"}},
                      OptionsCase{"log_messages", {"--port", "9000", "--log-messages"}, true, 9000, {}, true},
                      OptionsCase{"log_messages_takes_no_value", {"--log-messages", "yes"}, false, 0, {}},
                      OptionsCase{"port_too_big", {"--port", "65536"}, false, 0, {}},
                      OptionsCase{"port_negative", {"--port", "-1"}, false, 0, {}},
                      OptionsCase{"port_trailing", {"--port", "80x"}, false, 0, {}},
                      OptionsCase{"port_missing_value", {"--port"}, false, 0, {}},
                      OptionsCase{"unknown", {"--verbose"}, false, 0, {}}),
    [](const auto& instance) { return std::string(instance.param.label); });

// --help and --version are flags beside the other options; a wrong command
// line stays an error (status 2) even with them.
TEST(ChatdFlags, HelpAndVersion) {
    for (const char* flag : {"-h", "--help"}) {
        auto r = parse_options({flag});
        EXPECT_FALSE(r.error) << flag;
        EXPECT_TRUE(r.options.help) << flag;
        EXPECT_FALSE(r.options.version) << flag;
    }
    auto v = parse_options({"--port", "9000", "--version"});
    EXPECT_FALSE(v.error);
    EXPECT_TRUE(v.options.version);
    EXPECT_FALSE(v.options.help);
    EXPECT_FALSE(parse_options({}).options.version);
    // --version does not cut parsing short, since a bad port after it is still an error, and a
    // value attached with = is refused too.
    EXPECT_TRUE(parse_options({"--version", "--port", "x"}).error);
    EXPECT_TRUE(parse_options({"--version=1"}).error);
}

}  // namespace
}  // namespace vortak::chatd
