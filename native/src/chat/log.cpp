/*
 * Each entry is clipped to kMaxLogLineChars, escaped, written as one line to standard output or
 * standard error under that stream's mutex, then emitted as a "server_log" event carrying the same
 * text. decode_utf8 is shared by escaping and clipping: it rejects overlong, surrogate, truncated
 * and out-of-range sequences, and both callers treat a rejected byte as a single character.
 */
#include "chat/log.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace vortak {
namespace {

struct ConsoleStream {
    int fd;
    std::mutex lock;
};

ConsoleStream& standard_output() {
    // A function-local static is initialised on first use, once, even when threads race to reach
    // it.
    static ConsoleStream s{STDOUT_FILENO, {}};
    return s;
}

ConsoleStream& standard_error() {
    static ConsoleStream s{STDERR_FILENO, {}};
    return s;
}

// The whole line in one write() under the stream's lock, so lines from
// different threads never interleave. A broken or closed stream loses the line
// and nothing else: logging must never fail the caller.
void write_line(ConsoleStream& stream, std::string_view prefix, std::string_view text) {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    // For example, prefix "[INFO] " and text "ok" give the single write "[INFO] ok\n".
    line.append(prefix).append(text).push_back('\n');

    std::lock_guard guard(stream.lock);
    std::string_view rest = line;
    while (!rest.empty()) {
        // write may take only part of the line; the loop resumes from the first byte not yet
        // written.
        ssize_t n = ::write(stream.fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero or any error other than EINTR drops the rest of the line.
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

void log(const AppHandle& app, ConsoleStream& stream, std::string_view prefix, std::string_view level,
         std::string_view raw) {
    // Escaping after clipping can lengthen the text: 1000 C0 controls become 4000 characters of
    // \xNN.
    const std::string text = escape_for_log(clip_for_log(raw, kMaxLogLineChars));
    write_line(stream, prefix, text);
    app.emit("server_log", server_log_payload(level, text));
}

void append_hex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    // For example, value 0x1B with 2 digits takes shifts 4 and 0 and appends "1B"; 0x202E with 4
    // digits appends "202E".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// The length of the UTF-8 sequence at the start of `s` and its code point, or
// 0 when it is not a well-formed sequence.
std::size_t decode_utf8(std::string_view s, char32_t& cp) {
    // b does no bounds check; callers pass non-empty text, and the size check below guards the
    // continuation bytes.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    char32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The lead byte fixes the length and seeds the code point; min rejects overlong forms, so C0
    // 80 decodes to 0, below 0x80, and fails.
    if ((c & 0xE0) == 0xC0)
        n = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, cp = c & 0x07, min = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the text is invalid.
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // Surrogates fail here: ED A0 80 decodes to 0xD800, so each of its bytes is escaped as \xNN.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool restyles_or_breaks_lines(char32_t cp) {
    // C1 controls, line and paragraph separators, bidirectional embeddings and overrides, and
    // bidirectional isolates.
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string escape_for_log(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t n = decode_utf8(text, cp);
        // An invalid lead byte is escaped alone and decoding resumes at the next byte.
        if (n == 0) {
            append_hex(out, "\\x", static_cast<unsigned char>(text[0]), 2);
            text.remove_prefix(1);
            continue;
        }
        if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (cp < 0x20 || cp == 0x7F)
            append_hex(out, "\\x", static_cast<unsigned>(cp), 2);
        else if (restyles_or_breaks_lines(cp)) {
            append_hex(out, "\\u{", static_cast<unsigned>(cp), 4);
            out += '}';
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

std::string clip_for_log(std::string_view text, std::size_t max_chars) {
    std::size_t chars = 0;
    std::size_t cut = text.size();
    // cut records the byte offset at which character number max_chars starts; the loop goes on to
    // the end so chars is the full count. With max 3, "abcde" gives "abc… (всего символов: 5)".
    for (std::size_t at = 0; at < text.size(); ++chars) {
        if (chars == max_chars) cut = at;
        char32_t cp = 0;
        const std::size_t n = decode_utf8(text.substr(at), cp);
        // An invalid byte advances one byte and counts as one character.
        at += n == 0 ? 1 : n;
    }
    if (chars <= max_chars) return std::string(text);
    std::string out(text.substr(0, cut));
    out += "… (всего символов: " + std::to_string(chars) + ")";
    return out;
}

std::string server_log_payload(std::string_view level, std::string_view text) {
    // boost::json escapes quotes, backslashes and control characters in both values.
    return boost::json::serialize(boost::json::object{{"level", level}, {"message", text}});
}

void log_info(const AppHandle& app, std::string_view text) {
    log(app, standard_output(), "[INFO] ", "info", text);
}

void log_error(const AppHandle& app, std::string_view text) {
    log(app, standard_error(), "[ERROR] ", "error", text);
}

}  // namespace vortak
