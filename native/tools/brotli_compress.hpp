#pragma once
// Brotli compression of one file at the highest quality; this runs once per
// build, so its cost does not matter and the program's size does.

#include <string>
#include <string_view>

namespace vortak::tools {

std::string brotli_compress(std::string_view data);

}  // namespace vortak::tools
