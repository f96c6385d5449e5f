#pragma once
// The web engine's context for the one window: where the page's data lives,
// the document's scheme, and the settings of the view.

#include "assets/asset_table.hpp"
#include "shell/gobject_ptr.hpp"

#include <webkit2/webkit2.h>

#include <boost/system/result.hpp>

#include <string>

namespace vortak::shell {

struct WebRuntime {
    GObjectPtr<WebKitWebContext> context;
    GObjectPtr<WebKitSettings> settings;
};

// Where the page's local storage and other website data persist:
// $XDG_DATA_HOME/vortak7 (by default ~/.local/share/vortak7).
std::string website_data_directory();

// Creates the data directories (private to the user), the context and the
// settings. Fails when a data directory cannot be created: the page's data
// would silently not persist.
boost::system::result<WebRuntime> build_web_runtime(const assets::AssetTable& document);

}  // namespace vortak::shell
