#pragma once
// Decompresses one asset into a fresh buffer.

#include "assets/asset_table.hpp"

#include <boost/system/result.hpp>

#include <string>

namespace vortak::assets {

// Fails unless the stream decodes completely to exactly the entry's
// recorded size.
boost::system::result<std::string> decompress(const AssetEntry& entry);

}  // namespace vortak::assets
