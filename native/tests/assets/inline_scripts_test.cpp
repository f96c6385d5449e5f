/*
 * Tests two helpers for inline scripts. inline_scripts returns, in document order, the text of
 * each script element that has no src attribute. sha256_source turns a text into a quoted CSP
 * 'sha256-…' source.
 */
#include "csp_hash.hpp"
#include "inline_scripts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vortak::tools {
namespace {

struct ScriptsCase {
    const char* what;
    std::string_view html;
    std::vector<std::string_view> scripts;
};

// Tag and attribute names match in any case, and a quoted '>' does not end the tag. Commented-out
// scripts and elements whose names merely start with "script" are skipped, and an unterminated
// script yields the rest of the document. Content comes back verbatim, white space included.
TEST(InlineScripts, FindsTheTextOfScriptsWithoutSrc) {
    const ScriptsCase cases[] = {
        {"no script", "<!doctype html><html><body><div id=\"root\"></div></body></html>", {}},
        {"external module only", R"(<script type="module" crossorigin src="/assets/index-DJQLLSx0.js"></script>)", {}},
        {"one inline", "<script>a()</script>", {"a()"}},
        {"inline keeps its white space", "<script>\n  a();\n</script>", {"\n  a();\n"}},
        {"empty inline", "<script></script>", {""}},
        {"upper-case tags", "<SCRIPT>a()</SCRIPT >", {"a()"}},
        {"attributes without src", R"(<script type="module" nonce=x>m()</script>)", {"m()"}},
        {"SRC in capitals", R"(<script SRC='/x.js'></script><script>b()</script>)", {"b()"}},
        {"src only as text in a value", R"(<script data-note="src">c()</script>)", {"c()"}},
        {"quoted '>' inside the tag", R"(<script data-x="a>b">d()</script>)", {"d()"}},
        {"commented out", "<!-- <script>e()</script> --><script>f()</script>", {"f()"}},
        {"not a script element", "<scripts>g()</scripts><noscript>h</noscript>", {}},
        {"markup inside the script", "<script>if (a < b) x = '<p>';</script>", {"if (a < b) x = '<p>';"}},
        {"two scripts in order", "<script>1</script><p></p><script>2</script>", {"1", "2"}},
        {"unterminated", "<script>tail()", {"tail()"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inline_scripts(c.html), c.scripts) << c.what;
    }
}

TEST(CspHash, MatchesOpensslCommandLine) {
    // Expected values from: printf '%s' TEXT | openssl dgst -sha256 -binary | base64
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
        {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
        {"alert(\"Привет\")", "'sha256-4D8yBn8YZqJmio5+VJDe4/6o7YmGYIFHkv2HHoy2A1U='"},
    };
    for (const auto& [text, source] : cases) EXPECT_EQ(sha256_source(text), source) << text;
}

}  // namespace
}  // namespace vortak::tools
