#pragma once
// Turns a request target into the path that names an asset.

#include <string>
#include <string_view>

namespace vortak::assets {

// Percent-decodes `text`. A '%' not followed by two hex digits stays as it
// is: the path names no asset then and the request falls back to the page.
std::string percent_decode(std::string_view text);

// The target without its query and fragment, percent-decoded, with one
// trailing '/' dropped. Nothing else is normalised: "." and ".." segments
// stay, and as keys are matched exactly they simply name no asset.
std::string request_path(std::string_view target);

}  // namespace vortak::assets
