/*
 * Turns a SqliteError into the Russian message shown to the user, and puts the prefix for an
 * unopenable store or a refused write in front of a reason.
 */
#include "store/store_error.hpp"

#include <cerrno>
#include <cstring>

namespace vortak::store {

std::string reason_text(const SqliteError& error, const std::filesystem::path& file) {
    int e = error.system_errno;
    // SQLite's primary code decides first. Only when it is none of these does the OS errno decide,
    // so a full disk is named either way: as SQLITE_FULL, or as an I/O error that carries ENOSPC.
    switch (error.primary()) {
    case SQLITE_FULL:
        return "на диске нет места";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "хранилище занято другой программой";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "нет прав на запись в «" + file.string() + "»";
    default:
        break;
    }
    if (e == ENOSPC || e == EDQUOT) return "на диске нет места";
    if (e == EACCES || e == EPERM || e == EROFS) return "нет доступа к «" + file.string() + "»";
    if (error.primary() == SQLITE_CANTOPEN) return "файл «" + file.string() + "» не открывается";
    // In any other case SQLite's own message is used, with strerror's text in parentheses when an
    // errno was recorded.
    std::string text = error.message;
    if (e != 0) text += " (" + std::string(std::strerror(e)) + ")";
    return text;
}

std::string unavailable_text(const std::string& reason) {
    return "Хранилище недоступно: " + reason;
}

std::string not_saved_text(const std::string& reason) {
    return "Изменения не сохранены: " + reason;
}

std::string read_only_text() {
    return "Хранилище записано более новой версией программы и открыто только для чтения: изменения не сохраняются";
}

}  // namespace vortak::store
