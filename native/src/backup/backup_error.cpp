/*
 * Defines the "vortak.backup" error category for BackupErrc and turns any error code into the
 * message the page shows, giving fixed text for the three backup codes and for a few errno values.
 */
#include "backup/backup_error.hpp"

#include <cerrno>

namespace vortak::backup {

namespace {

class Category final : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "vortak.backup"; }
    // Each enumerator has its own message; an int outside the enum falls through the switch to the
    // generic text.
    std::string message(int ev) const override {
        switch (static_cast<BackupErrc>(ev)) {
        case BackupErrc::not_export_text:
            return "not an export text";
        case BackupErrc::too_large:
            return "backup text too large";
        case BackupErrc::unknown_name:
            return "no backup of that name";
        }
        return "unknown backup error";
    }
};

}  // namespace

const boost::system::error_category& backup_category() {
    static const Category category;
    return category;
}

std::string error_text(const boost::system::error_code& ec) {
    // These comparisons go through the is_error_code_enum specialisation, so they match only codes
    // of backup_category with the same value.
    if (ec == BackupErrc::not_export_text) return "Резервная копия не сохранена: данные не в формате экспорта";
    if (ec == BackupErrc::too_large) return "Резервная копия не сохранена: данные слишком велики";
    if (ec == BackupErrc::unknown_name) return "Резервная копия не найдена";
    // errno values are read only in the system or generic category, so a same-numbered code from
    // another category is not taken for a full disk; everything else gets the category's own
    // message appended.
    if (ec.category() == boost::system::system_category() || ec.category() == boost::system::generic_category()) {
        switch (ec.value()) {
        case ENOSPC:
        case EDQUOT:
            return "Резервная копия не сохранена: нет места на диске";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Резервная копия не сохранена: нет доступа к папке резервных копий";
        default:
            break;
        }
    }
    return "Ошибка резервной копии: " + ec.message();
}

}  // namespace vortak::backup
