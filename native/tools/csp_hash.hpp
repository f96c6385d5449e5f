#pragma once
// Content-Security-Policy hash sources.

#include <string>
#include <string_view>

namespace vortak::tools {

// "'sha256-" + Base64(SHA-256(text)) + "'".
std::string sha256_source(std::string_view text);

}  // namespace vortak::tools
