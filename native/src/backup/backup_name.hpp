#pragma once
// A backup's file name carries the UTC moment it was written, to the
// millisecond: "vortak7-backup-2026-03-01T14-05-09-123Z.json". Names sort in
// time order, and a name is the only handle the page ever has on a backup.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vortak::backup {

using Clock = std::chrono::system_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::milliseconds>;

std::string name_for(TimePoint moment);

// The moment a name stands for; nothing for any text that name_for does not
// produce exactly (so no path, no "..", no other file of the folder).
std::optional<TimePoint> moment_of(std::string_view name);

// ISO-8601 UTC with milliseconds, as the page writes its own times.
std::string iso_utc(TimePoint moment);

}  // namespace vortak::backup
