#pragma once
// Finds the inline scripts of an HTML page: the text of every <script>
// element without a src attribute, exactly as the browser hashes it for a
// Content-Security-Policy hash source.

#include <string_view>
#include <vector>

namespace vortak::tools {

// Views into `html`. Scripts inside HTML comments are not scripts and are
// skipped; an unterminated <script> runs to the end of the page.
std::vector<std::string_view> inline_scripts(std::string_view html);

}  // namespace vortak::tools
