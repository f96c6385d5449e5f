/*
 * Checks that request_path cuts the target at its first '?' or '#', drops one trailing slash and
 * percent-decodes what is left.
 */
#include "assets/request_path.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vortak::assets {
namespace {

struct PathCase {
    std::string target;
    std::string path;
};

// Lets gtest print a failing parameter as its quoted target.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '"' << c.target << '"';
}

class RequestPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RequestPath, DecodesAndTrims) {
    EXPECT_EQ(request_path(GetParam().target), GetParam().path);
}

// Decoding follows the cut, so an encoded '?' or '#' stays in the path. A malformed escape is kept
// as written: "/%%41" keeps the first '%' and decodes the rest, giving "/%A". %00 yields a NUL
// byte, ".." segments are not resolved, and both "" and "/" give the empty path.
INSTANTIATE_TEST_SUITE_P(
    Targets, RequestPath,
    ::testing::Values(PathCase{"", ""}, PathCase{"/", ""}, PathCase{"/index.html", "/index.html"},
                      PathCase{"/a/b/", "/a/b"}, PathCase{"/a//", "/a/"},  // only one trailing slash goes
                      PathCase{"/favicon.svg?v=2", "/favicon.svg"}, PathCase{"/app.js#top", "/app.js"},
                      PathCase{"/app.js?x=1#top", "/app.js"}, PathCase{"/app.js#top?x=1", "/app.js"},
                      PathCase{"/docs/?q", "/docs"}, PathCase{"/%D0%BF%D0%BB%D0%B0%D0%BD%201.txt", "/план 1.txt"},
                      PathCase{"/style%2ecss", "/style.css"}, PathCase{"/a%2Fb", "/a/b"},
                      PathCase{"/what%3Fnot?really", "/what?not"},  // an encoded '?' is part of the path
                      PathCase{"/tag%23one", "/tag#one"}, PathCase{"/bad%zz", "/bad%zz"}, PathCase{"/bad%4", "/bad%4"},
                      PathCase{"/bad%", "/bad%"}, PathCase{"/%%41", "/%A"},
                      PathCase{"/nul%00", std::string("/nul\0", 5)},
                      PathCase{"/../../etc/passwd", "/../../etc/passwd"}));

}  // namespace
}  // namespace vortak::assets
