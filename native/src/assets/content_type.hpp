#pragma once
// The content type of an asset, from its key's extension.

#include <string_view>

namespace vortak::assets {

// "application/octet-stream" for an extension the document's build does not
// produce. Matching is case-sensitive, like the keys themselves.
std::string_view content_type_for(std::string_view key);

}  // namespace vortak::assets
