#pragma once
// The application id the program registers on the session bus: one running
// program per user and store. The store at its usual place has the product's
// own id; a store elsewhere (another XDG_DATA_HOME) gets an id of its own, so
// programs on different stores neither meet nor hand each other their
// command lines.

#include <filesystem>
#include <string>
#include <string_view>

namespace vortak {

// `data_folder` is the folder the store lives in, `usual_folder` where it
// lives when nothing says otherwise; both as the file system resolves them
// (the caller canonicalises). The suffix is taken from the folder's path, so
// every program on one folder computes the same id.
std::string application_id(std::string_view base_id, const std::filesystem::path& data_folder,
                           const std::filesystem::path& usual_folder);

}  // namespace vortak
