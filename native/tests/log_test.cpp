/*
 * Checks the logging helpers. log_info and log_error each write one line with a level prefix to
 * standard output or standard error, and emit one server_log event whose JSON payload holds the
 * level and message. Text is escaped so that control characters, Unicode separators and
 * bidirectional marks, and bytes that are not UTF-8 show as visible escapes. clip_for_log cuts a
 * peer's text at 200 characters with a note of its full length. A whole line is capped at
 * kMaxLogLineChars, concurrent lines stay whole, and a handle without a sink still writes the
 * console line.
 */
#include "chat/log.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

namespace vortak {
namespace {

using test::RecordingSink;

struct LogCase {
    // Used only as the generated test name.
    const char* label;
    // True picks log_error and standard error; false picks log_info and standard output.
    bool error;
    std::string text;
    std::string console;  // the whole console output
    std::string payload;  // the event's payload
};

class LogTable : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogTable, WritesTheConsoleLineThenEmitsTheEvent) {
    const auto& c = GetParam();
    auto sink = std::make_shared<RecordingSink>();
    AppHandle app(sink);

    std::string out, err;
    if (c.error) {
        ::testing::internal::CaptureStderr();
        log_error(app, c.text);
        err = ::testing::internal::GetCapturedStderr();
    } else {
        ::testing::internal::CaptureStdout();
        log_info(app, c.text);
        out = ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(c.error ? err : out, c.console);
    EXPECT_EQ(c.error ? out : err, "");

    auto events = sink->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "server_log");
    // The payload's message is the escaped console text, with its backslashes escaped once more by
    // JSON.
    EXPECT_EQ(events[0].payload, c.payload);
}

INSTANTIATE_TEST_SUITE_P(
    Log, LogTable,
    ::testing::Values(LogCase{"info", false, "Всего подключений: 2", "[INFO] Всего подключений: 2\n",
                              R"({"level":"info","message":"Всего подключений: 2"})"},
                      LogCase{"error_in_cyrillic", true, "Ошибка запуска сервера: Address already in use",
                              "[ERROR] Ошибка запуска сервера: Address already in use\n",
                              R"({"level":"error","message":"Ошибка запуска сервера: Address already in use"})"},
                      // A line break in a name cannot forge a line of its own.
                      LogCase{"line_break_in_a_name", false, "Подключился: Ann\nBob (127.0.0.1:5)",
                              "[INFO] Подключился: Ann\\nBob (127.0.0.1:5)\n",
                              R"j({"level":"info","message":"Подключился: Ann\\nBob (127.0.0.1:5)"})j"},
                      LogCase{"quotes_and_control", true, "a\"b\\c\x02", "[ERROR] a\"b\\c\\x02\n",
                              R"({"level":"error","message":"a\"b\\c\\x02"})"},
                      // Nothing can colour the console, move its cursor or reorder a line.
                      LogCase{"escape_sequence", false, "\x1b[31mred\x1b[0m\r\t\x7f",
                              "[INFO] \\x1B[31mred\\x1B[0m\\r\\t\\x7F\n",
                              R"({"level":"info","message":"\\x1B[31mred\\x1B[0m\\r\\t\\x7F"})"},
                      LogCase{"c1_separators_and_bidi", false, "a\u0085b\u2028c\u202Ed\u2066e",
                              "[INFO] a\\u{0085}b\\u{2028}c\\u{202E}d\\u{2066}e\n",
                              R"({"level":"info","message":"a\\u{0085}b\\u{2028}c\\u{202E}d\\u{2066}e"})"},
                      LogCase{"bytes_that_are_not_utf8", false, "x\xff\xc3y\xe2\x80", "[INFO] x\\xFF\\xC3y\\xE2\\x80\n",
                              R"({"level":"info","message":"x\\xFF\\xC3y\\xE2\\x80"})"},
                      LogCase{"empty", false, "", "[INFO] \n", R"({"level":"info","message":""})"}),
    [](const auto& instance) { return std::string(instance.param.label); });

// Builds n copies of unit; the clip cases use it to count characters rather than bytes.
std::string repeat(std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

struct ClipCase {
    const char* label;
    std::string text;
    std::string clipped;
};

class ClipTable : public ::testing::TestWithParam<ClipCase> {};

// A peer's text in a log line: whole up to 200 characters (not bytes), then
// cut between two characters, never inside one, with its full length.
TEST_P(ClipTable, KeepsTheFirst200CharactersAndTellsTheLength) {
    const auto& c = GetParam();
    EXPECT_EQ(clip_for_log(c.text), c.clipped);
}

// 200 Cyrillic characters are 400 bytes and stay whole, so the limit counts characters. With 199
// ASCII letters and 5 Cyrillic ones, the cut keeps one Cyrillic letter to reach 200 and reports
// 204 in all. 300 four-byte characters keep 200 of them, which is 800 bytes. 250 invalid bytes
// count as 250 characters.
INSTANTIATE_TEST_SUITE_P(
    Log, ClipTable,
    ::testing::Values(ClipCase{"short", "привет", "привет"}, ClipCase{"empty", "", ""},
                      ClipCase{"exactly_200", repeat("a", 200), repeat("a", 200)},
                      ClipCase{"cyrillic_200_is_400_bytes", repeat("ж", 200), repeat("ж", 200)},
                      ClipCase{"ascii_201", repeat("a", 201), repeat("a", 200) + "… (всего символов: 201)"},
                      ClipCase{"cyrillic_after_ascii", repeat("a", 199) + repeat("ж", 5),
                               repeat("a", 199) + "ж… (всего символов: 204)"},
                      ClipCase{"four_byte_characters", repeat("😀", 300), repeat("😀", 200) + "… (всего символов: 300)"},
                      // Each byte that is not UTF-8 is a character of its own.
                      ClipCase{"bytes_that_are_not_utf8", std::string(250, '\xff'),
                               std::string(200, '\xff') + "… (всего символов: 250)"}),
    [](const auto& instance) { return std::string(instance.param.label); });

// Whatever a caller puts together, one line carries at most
// kMaxLogLineChars characters, on the console and in the event.
TEST(Log, ALineIsCappedAsAWhole) {
    auto sink = std::make_shared<RecordingSink>();
    ::testing::internal::CaptureStdout();
    log_info(AppHandle(sink), std::string(4 * 1024 * 1024, 'x'));
    const std::string out = ::testing::internal::GetCapturedStdout();
    // 4 * 1024 * 1024 is 4194304 characters. The kept text is kMaxLogLineChars of them plus the
    // length note, and the console adds only the prefix and the newline.
    const std::string kept = std::string(kMaxLogLineChars, 'x') + "… (всего символов: 4194304)";
    EXPECT_EQ(out, "[INFO] " + kept + "\n");
    ASSERT_EQ(sink->log().size(), 1u);
    EXPECT_EQ(sink->log()[0].message, kept);
}

TEST(Log, HandleWithoutSinkStillWritesTheLine) {
    ::testing::internal::CaptureStdout();
    log_info(AppHandle{}, "Отключение от сервера");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[INFO] Отключение от сервера\n");
}

// Lines written at the same time from many threads come out whole.
TEST(Log, ConcurrentLinesNeverInterleave) {
    auto sink = std::make_shared<RecordingSink>();
    AppHandle app(sink);
    // Each line is one thread digit plus kMaxLogLineChars - 8 x's, so it is never clipped and its
    // full length can be checked.
    const std::string long_text(kMaxLogLineChars - 8, 'x');
    constexpr int kThreads = 4, kLines = 50;

    ::testing::internal::CaptureStdout();
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kLines; ++i) log_info(app, std::to_string(t) + long_text);
            });
    }
    const std::string out = ::testing::internal::GetCapturedStdout();

    std::size_t lines = 0, start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1, ++lines) {
        std::string line = out.substr(start, nl - start);
        // 7 bytes of "[INFO] ", 1 digit for t (0 to 3), then long_text; any interleaving would
        // change the length or the content.
        ASSERT_EQ(line.size(), 7 + 1 + long_text.size()) << "line " << lines;
        EXPECT_EQ(line.substr(0, 7), "[INFO] ");
        EXPECT_EQ(line.substr(8), long_text);
    }
    // start reaches the end only if the output ends with a newline, so no partial line is left
    // over.
    EXPECT_EQ(start, out.size());
    EXPECT_EQ(lines, std::size_t{kThreads * kLines});
    EXPECT_EQ(sink->events().size(), std::size_t{kThreads * kLines});
}

}  // namespace
}  // namespace vortak
