/*
 * Checks serve_asset against the fixture tables: which file a request target resolves to, the
 * content type and policy header it answers with, and that every body equals the fixture bytes
 * after decompression. The cases show how a target is resolved. Query and fragment are cut off,
 * escapes are decoded, and one trailing slash is dropped. A bare name can gain ".html" or
 * "/index.html", and anything that names no key gets the page "/index.html". The failure tests use
 * a table without that page, the empty table, and a one-entry table whose entry each case
 * overwrites; every failure must answer 500 in plain text.
 */
#include "assets/serve.hpp"
#include "fixture_tables.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace vortak::assets {
namespace {

using test::fixture_assets;
using test::fixture_files;

// The inline script of fixture/index.html, and its hash source as computed
// outside this program:
//   printf '%s' 'window.__boot = "ok";' | openssl dgst -sha256 -binary | base64
constexpr std::string_view kInlineScript = R"(window.__boot = "ok";)";
// The quoted hash source exactly as it must appear in the policy; the first test ties it to the
// fixture page's script, so a page edit that changes the script shows up there first.
constexpr std::string_view kInlineScriptSource = "'sha256-GmTveGuAv11chPcqdzfSqATz0MXEtVPsS5yazF4Jshc='";

// The policy of a page whose one inline script was hashed: the same source as above, placed in
// script-src after 'unsafe-eval'.
constexpr std::string_view kPolicyWithHash =
    "default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval' "
    "'sha256-GmTveGuAv11chPcqdzfSqATz0MXEtVPsS5yazF4Jshc='; style-src 'self' 'unsafe-inline'; "
    "font-src 'self'; img-src 'self' data:; connect-src 'self' ipc: ws:";
// Pages without an inline script carry the empty script's hash source
// (printf '' | openssl dgst -sha256 -binary | base64), which turns off the
// policy's 'unsafe-inline'.
constexpr std::string_view kPolicyWithoutHash =
    "default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval' "
    "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='; style-src 'self' 'unsafe-inline'; "
    "font-src 'self'; img-src 'self' data:; connect-src 'self' ipc: ws:";

// The page must contain the script text verbatim, and the table must record exactly one hash for
// it, so the generator skips scripts with src and scripts inside comments.
TEST(ServeFixture, TheHashedScriptIsTheFixturePagesInlineScript) {
    const std::string page = fixture_files().at("/index.html");
    EXPECT_NE(page.find("<script>" + std::string(kInlineScript) + "</script>"), std::string::npos);
    const AssetEntry* entry = fixture_assets().find("/index.html");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->script_hashes.size(), 1u);  // not the module script with src, not the commented one
    EXPECT_EQ(entry->script_hashes[0], kInlineScriptSource);
}

// One row of the request table: what is asked for and what the answer must hold.
struct ServeCase {
    std::string_view target;
    std::string_view served_key;  // the fixture file whose bytes make the body
    std::string_view content_type;
    std::string_view csp;  // empty: no policy header
};

// Found by gtest through argument-dependent lookup and used to name each parameter in test names
// and failures, so a failing row reads as target -> file.
void PrintTo(const ServeCase& c, std::ostream* out) {
    *out << '"' << c.target << "\" -> " << c.served_key;
}

class Serve : public ::testing::TestWithParam<ServeCase> {};

// The body is compared with the bytes of served_key, so a target that falls back to the page when
// it should not fails here even if type and policy happen to match.
TEST_P(Serve, AnswersWithTheResolvedAsset) {
    const ServeCase& c = GetParam();
    const AssetResponse response = serve_asset(fixture_assets(), c.target);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, c.content_type);
    EXPECT_EQ(response.csp, c.csp);
    EXPECT_EQ(response.body, fixture_files().at(std::string(c.served_key)));
}

// The rows trace the rules. "/docs%2F" decodes to "/docs/", drops its slash and resolves to
// "/docs/index.html". "/APP.JS" matches no key because keys are case-sensitive, so it gets the
// page. Undecodable escapes ("%zz") and an escaped NUL also get the page rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Requests, Serve,
    ::testing::Values(ServeCase{"/", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/index.html", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/?tab=chat", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/kanban", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/a/b/", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/APP.JS", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/app.js", "/app.js", "text/javascript", ""},
                      ServeCase{"/app.js#section", "/app.js", "text/javascript", ""},
                      ServeCase{"/app.js//", "/index.html", "text/html",
                                kPolicyWithHash},  // one slash dropped, not two
                      ServeCase{"/style.css", "/style.css", "text/css", ""},
                      ServeCase{"/style%2Ecss", "/style.css", "text/css", ""},
                      ServeCase{"/favicon.svg?v=2", "/favicon.svg", "image/svg+xml", ""},
                      ServeCase{"/favicon.svg/", "/favicon.svg", "image/svg+xml", ""},
                      ServeCase{"/about", "/about.html", "text/html", kPolicyWithoutHash},
                      ServeCase{"/docs", "/docs/index.html", "text/html", kPolicyWithoutHash},
                      ServeCase{"/docs/", "/docs/index.html", "text/html", kPolicyWithoutHash},
                      ServeCase{"/docs%2F", "/docs/index.html", "text/html", kPolicyWithoutHash},
                      ServeCase{"/docs/%D0%BF%D0%BB%D0%B0%D0%BD%201.txt", "/docs/план 1.txt", "text/plain", ""},
                      ServeCase{"/blob.bin", "/blob.bin", "application/octet-stream", ""},
                      // No normalisation: ".." names no key and gets the page.
                      ServeCase{"/docs/../app.js", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/..", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/bad%zz", "/index.html", "text/html", kPolicyWithHash},
                      ServeCase{"/nul%00.js", "/index.html", "text/html", kPolicyWithHash}));

// Each fixture key is served as its own target, including the raw, unescaped key with a space and
// non-ASCII letters, so every stored stream must decompress to exactly its file.
TEST(ServeFixture, EveryFileDecompressesToItsBytes) {
    for (const auto& [key, bytes] : fixture_files()) {
        const AssetResponse response = serve_asset(fixture_assets(), key);
        EXPECT_EQ(response.status, 200) << key;
        EXPECT_EQ(response.body, bytes) << key;
    }
}

// Without "/index.html" the fallback has nothing to serve, so unknown targets, and even the page's
// own name, get 500 with a non-empty text body and no policy. The table's one real file is still
// served, and the empty table also answers 500.
TEST(ServeFailure, ATableWithoutThePageAnswers500ForUnknownPaths) {
    for (const std::string_view target : {"/", "", "/kanban", "/index.html"}) {
        const AssetResponse response = serve_asset(test::pageless_assets(), target);
        EXPECT_EQ(response.status, 500) << target;
        EXPECT_EQ(response.content_type, "text/plain; charset=utf-8") << target;
        EXPECT_TRUE(response.csp.empty()) << target;
        EXPECT_FALSE(response.body.empty()) << target;
    }
    EXPECT_EQ(serve_asset(test::pageless_assets(), "/style.css").status, 200);
    EXPECT_EQ(serve_asset(test::empty_assets(), "/").status, 500);
}

// A one-entry table whose entry each case replaces.
AssetEntry g_entry;
// Lookup with no state of its own: it answers only the current key of the global entry, which is
// why the entry lives outside the test.
const AssetEntry* find_entry(std::string_view key) {
    return key == g_entry.key ? &g_entry : nullptr;
}

// Each case breaks one thing the server must check. The stream may fail to decode, end early, be
// empty, or decode to one byte more or fewer than recorded. So the decoded length must equal
// original_size exactly.
TEST(ServeFailure, ABrokenStreamAnswers500) {
    const AssetEntry* page = fixture_assets().find("/index.html");
    ASSERT_NE(page, nullptr);
    // Bytes the test expects every decoder to reject.
    static constexpr unsigned char kGarbage[] = {0xff, 0xff, 0x13, 0x37, 0x00, 0x42};
    struct BrokenCase {
        const char* what;
        AssetEntry entry;
    };
    // The fourth field is the recorded original size; the last two cases reuse the intact stream
    // and only move that size by one.
    const BrokenCase cases[] = {
        {"not Brotli", {"/index.html", kGarbage, {}, 10}},
        {"truncated", {"/index.html", page->brotli.first(page->brotli.size() / 2), {}, page->original_size}},
        {"empty stream", {"/index.html", {}, {}, page->original_size}},
        {"longer than recorded", {"/index.html", page->brotli, {}, page->original_size - 1}},
        {"shorter than recorded", {"/index.html", page->brotli, {}, page->original_size + 1}},
    };
    // A table spanning just the global entry; "/" reaches it through the fallback to
    // "/index.html".
    const AssetTable table{std::span<const AssetEntry>(&g_entry, 1), &find_entry};
    for (const auto& c : cases) {
        // The entry is replaced before each call, so the table and its lookup stay the same across
        // cases.
        g_entry = c.entry;
        const AssetResponse response = serve_asset(table, "/");
        EXPECT_EQ(response.status, 500) << c.what;
        EXPECT_EQ(response.content_type, "text/plain; charset=utf-8") << c.what;
        EXPECT_TRUE(response.csp.empty()) << c.what;
        EXPECT_FALSE(response.body.empty()) << c.what;
    }
    // With the intact entry the same table answers 200, showing the 500s came from the broken
    // entries and not from the hand-made table.
    g_entry = *page;  // the same table with the intact entry serves the page
    EXPECT_EQ(serve_asset(table, "/").status, 200);
}

}  // namespace
}  // namespace vortak::assets
