#pragma once
// The Content-Security-Policy header sent with an HTML document.

#include <span>
#include <string>
#include <string_view>

namespace vortak::assets {

// The compiled-in header policy, directives joined by "; ", with the
// document's hash sources appended to script-src, each after one blank.
std::string policy_header(std::span<const std::string_view> script_hashes);

}  // namespace vortak::assets
