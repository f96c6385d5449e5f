#pragma once
// Which backups to keep: the newest 10, and besides them the newest one of
// each of the last 7 UTC days (today and the 6 before). Everything else goes.

#include "backup/backup_name.hpp"

#include <cstddef>
#include <vector>

namespace vortak::backup {

struct RotationRule {
    std::size_t newest = 10;
    int daily_days = 7;
};

// The moments among `moments` to remove, given the current moment. The
// newest backup is always kept, whatever the clock says.
std::vector<TimePoint> moments_to_remove(std::vector<TimePoint> moments, TimePoint now, RotationRule rule = {});

}  // namespace vortak::backup
