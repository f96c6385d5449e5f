#pragma once
// The Russian texts of the store's failures.

#include "store/sqlite.hpp"

#include <filesystem>
#include <string>

namespace vortak::store {

// Why SQLite refused, in words: a full disk, a missing permission, a store
// held by another program, else SQLite's own message.
std::string reason_text(const SqliteError& error, const std::filesystem::path& file);

// store_open's failure: "Хранилище недоступно: <reason>".
std::string unavailable_text(const std::string& reason);
// A refused write: "Изменения не сохранены: <reason>".
std::string not_saved_text(const std::string& reason);
// Every write of a store that a newer program wrote.
std::string read_only_text();

}  // namespace vortak::store
