#include "store/js_json.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vortak::store {

namespace {

// 2^53: every integer up to it is a double as it is.
constexpr std::uint64_t kExactLimit = 9007199254740992ull;

// 24 bytes hold any int64, whose longest form is 20 characters.
void append_integer(std::string& out, std::int64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

// depth levels of indent spaces each, so indent 2 at depth 3 gives six spaces.
void append_newline(std::string& out, int indent, int depth) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

void append_value(std::string& out, const boost::json::value& v, int indent, int depth) {
    switch (v.kind()) {
    case boost::json::kind::null:
        out += "null";
        return;
    case boost::json::kind::bool_:
        out += v.get_bool() ? "true" : "false";
        return;
    case boost::json::kind::int64: {
        auto n = v.get_int64();
        // The magnitude is computed unsigned so the most negative int64 does not overflow. Beyond
        // 2^53 the value is printed through a double, as JavaScript would print it, so 2^53 + 1
        // comes out as 9007199254740992.
        auto magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        if (magnitude <= kExactLimit)
            append_integer(out, n);
        else
            append_js_number(out, static_cast<double>(n));
        return;
    }
    case boost::json::kind::uint64: {
        auto n = v.get_uint64();
        if (n <= kExactLimit)
            append_integer(out, static_cast<std::int64_t>(n));
        else
            append_js_number(out, static_cast<double>(n));
        return;
    }
    case boost::json::kind::double_:
        append_js_number(out, v.get_double());
        return;
    case boost::json::kind::string:
        append_js_string(out, v.get_string());
        return;
    case boost::json::kind::array: {
        const auto& a = v.get_array();
        // Empty containers stay "[]" or "{}" even when indenting, as JSON.stringify prints them.
        if (a.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : a) {
            if (!first) out.push_back(',');
            first = false;
            // With indent 0 nothing is inserted, which gives compact output without spaces.
            if (indent > 0) append_newline(out, indent, depth + 1);
            append_value(out, element, indent, depth + 1);
        }
        if (indent > 0) append_newline(out, indent, depth);
        out.push_back(']');
        return;
    }
    case boost::json::kind::object: {
        const auto& o = v.get_object();
        if (o.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (const auto& member : o) {
            if (!first) out.push_back(',');
            first = false;
            if (indent > 0) append_newline(out, indent, depth + 1);
            append_js_string(out, member.key());
            out += indent > 0 ? ": " : ":";
            append_value(out, member.value(), indent, depth + 1);
        }
        if (indent > 0) append_newline(out, indent, depth);
        out.push_back('}');
        return;
    }
    }
}

}  // namespace

// NaN and infinities become "null", as JSON.stringify writes them.
void append_js_number(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    if (number == 0) {  // -0 too
        out.push_back('0');
        return;
    }
    if (number < 0) {
        out.push_back('-');
        number = -number;
    }
    // The shortest digits that read back as the same double, as JavaScript
    // chooses them; then JavaScript's rule for where the point goes.
    char buf[32];
    // Scientific to_chars without a precision gives the shortest round-trip digits, so 123.5 gives
    // "1.235e+02". That is digits "1235" and exponent 2, so k = 4 and n = 3.
    auto r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    auto e_at = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_at))
        if (c != '.') digits.push_back(c);
    int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;
    // 1e20 has k = 1 and n = 21, so it is written as a 1 followed by twenty zeros. 1e21 has n = 22
    // and takes the exponent form "1e+21".
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits, 0, static_cast<std::size_t>(n));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(n - 1 < 0 ? '-' : '+');
        append_integer(out, std::abs(n - 1));
    }
}

void append_js_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes of multi-byte UTF-8 are 0x80 or above, so they are copied unchanged in runs with
        // the other plain bytes.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain_from, i - plain_from);
        plain_from = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        }
    }
    out.append(text, plain_from);
    out.push_back('"');
}

std::string js_stringify(const boost::json::value& value, int indent) {
    std::string out;
    append_value(out, value, indent, 0);
    return out;
}

void append_js_value(std::string& out, const boost::json::value& value, int indent, int depth) {
    append_value(out, value, indent, depth);
}

// The input must be compact, with no white space outside strings, because existing spaces are
// copied as they are. depth is the level the text starts at. With indent 2 and depth 0,
// {"a":[1,2]} becomes "{", then "  \"a\": [" at two spaces, 1 and 2 at four, "  ]", and "}" on
// separate lines.
void append_reindented(std::string& out, std::string_view compact, int indent, int depth) {
    bool in_string = false;
    std::size_t run = 0;  // the start of text copied as it is
    auto flush = [&](std::size_t to) { out.append(compact, run, to - run); };
    for (std::size_t i = 0; i < compact.size(); ++i) {
        char c = compact[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '{':
        case '[': {
            char close = c == '{' ? '}' : ']';
            // An empty pair is copied whole, keeping "{}" and "[]" on one line as append_value
            // does.
            if (i + 1 < compact.size() && compact[i + 1] == close) {
                ++i;
                break;
            }
            flush(i + 1);
            run = i + 1;
            append_newline(out, indent, ++depth);
            break;
        }
        case '}':
        case ']':
            flush(i);
            // The run restarts at the bracket itself, so the bracket is copied after the new line
            // at the outer depth.
            run = i;
            append_newline(out, indent, --depth);
            break;
        case ',':
            flush(i + 1);
            run = i + 1;
            append_newline(out, indent, depth);
            break;
        case ':':
            flush(i + 1);
            run = i + 1;
            out.push_back(' ');
            break;
        default:
            break;
        }
    }
    flush(compact.size());
}

}  // namespace vortak::store
