/*
 * Scans the page left to right, looking only at each '<'. Comments are skipped whole, and any
 * other tag that is not a script is passed over one character at a time. For a script start tag,
 * read_start_tag finds where the tag ends and whether it has a src attribute, and ifind then finds
 * the matching "</script". The case-insensitive helpers compare ASCII letters through
 * std::tolower, so "<SCRIPT" and "SRC" match too.
 */
#include "inline_scripts.hpp"

#include <algorithm>
#include <cctype>

namespace vortak::tools {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool istarts_with(std::string_view text, std::size_t at, std::string_view prefix) {
    // The `at <= size` check keeps substr from throwing. A prefix that runs past the end compares
    // against a shorter view, so the size check in iequals fails it.
    return at <= text.size() && iequals(text.substr(at, prefix.size()), prefix);
}

std::size_t ifind(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (istarts_with(text, i, needle)) return i;
    }
    return std::string_view::npos;
}

struct StartTag {
    bool has_src = false;
    std::size_t end = 0;  // just past the closing '>' (or the end of the text)
};

// Reads the attributes of a start tag from `at` (just past its name). Quoted
// values may hold '>' without ending the tag.
StartTag read_start_tag(std::string_view html, std::size_t at) {
    StartTag tag;
    std::size_t i = at;
    while (i < html.size()) {
        while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
        if (i >= html.size()) break;
        if (html[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        const std::size_t name_start = i;
        while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
        // Only a whole attribute name matches: "data-src" does not count, but "SRC" does.
        if (iequals(html.substr(name_start, i - name_start), "src")) tag.has_src = true;
        while (i < html.size() && is_space(html[i])) ++i;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && is_space(html[i])) ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                // An unclosed quote swallows the rest of the text, so the tag ends at html.size().
                const std::size_t close = html.find(html[i], i + 1);
                i = close == std::string_view::npos ? html.size() : close + 1;
            } else {
                while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
            }
        }
    }
    tag.end = html.size();
    return tag;
}

}  // namespace

std::vector<std::string_view> inline_scripts(std::string_view html) {
    std::vector<std::string_view> scripts;
    std::size_t pos = 0;
    while (pos < html.size()) {
        const std::size_t lt = html.find('<', pos);
        if (lt == std::string_view::npos) break;
        // An unterminated comment ends the scan, so nothing after it counts as a script.
        if (html.substr(lt, 4) == "<!--") {
            const std::size_t close = html.find("-->", lt + 4);
            pos = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        constexpr std::string_view name = "<script";
        const std::size_t after_name = lt + name.size();
        // The character after the name must end it, so "<scripts>" or "<scriptx" is not a script.
        const bool is_script =
            istarts_with(html, lt, name) && (after_name == html.size() || is_space(html[after_name]) ||
                                             html[after_name] == '>' || html[after_name] == '/');
        if (!is_script) {
            pos = lt + 1;
            continue;
        }
        const StartTag tag = read_start_tag(html, after_name);
        std::size_t close = ifind(html, "</script", tag.end);
        if (close == std::string_view::npos) close = html.size();
        // A start tag that runs to the end of the text yields an empty script here.
        if (!tag.has_src) scripts.push_back(html.substr(tag.end, close - tag.end));
        // Resuming at "</script" lets the next pass see that '<', find it is not a start tag, and
        // move on by one.
        pos = close;
    }
    return scripts;
}

}  // namespace vortak::tools
