#pragma once
// Serves the embedded document to the web view under the program's own URI
// scheme: every request is answered from memory, nothing is read from disk.

#include "assets/asset_table.hpp"

#include <webkit2/webkit2.h>

#include <string_view>

namespace vortak::shell {

// Registers `scheme` on `context`; `table` must outlive the context.
void register_document_scheme(WebKitWebContext* context, std::string_view scheme, const assets::AssetTable& table);

// The request target of a URI: its path, query and fragment as written
// ("vortak://localhost/a/b?x" -> "/a/b?x"); "/" when the URI has no path.
std::string_view request_target(std::string_view uri) noexcept;

}  // namespace vortak::shell
