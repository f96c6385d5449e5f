/*
 * Checks how backup names encode a UTC moment and the rotation that decides which backups to
 * delete. name_for spells a millisecond moment into a file name, and moment_of accepts only that
 * exact spelling back. moments_to_remove is given all moments and the current time. It keeps the
 * newest ten, and for each earlier UTC day less than seven days back it keeps the newest of that
 * day; it returns every other moment. The table cases are built around the "now" of noon on 20
 * March.
 */
#include "backup/backup_name.hpp"
#include "backup/rotation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vortak::backup {
namespace {

using namespace std::chrono;

// Builds a millisecond time point from calendar fields; sys_days counts UTC days, so no local time
// zone enters the moments.
TimePoint at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return time_point_cast<milliseconds>(sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} +
                                         milliseconds{ms});
}

// The name uses hyphens where the ISO text has colons and a dot, and its fields run from year down
// to millisecond, so comparing names as strings orders them by time.
TEST(BackupName, NamesByUtcTimeAndReadsBackExactlyThatSpelling) {
    const auto moment = at(2026, 3, 1, 14, 5, 9, 123);
    EXPECT_EQ(name_for(moment), "vortak7-backup-2026-03-01T14-05-09-123Z.json");
    EXPECT_EQ(moment_of(name_for(moment)), moment);
    EXPECT_EQ(iso_utc(moment), "2026-03-01T14:05:09.123Z");
    // Names sort in time order.
    EXPECT_LT(name_for(at(2026, 3, 1, 9)), name_for(at(2026, 3, 1, 10)));
}

// Path forms, extra prefixes and suffixes, an impossible date or hour, colons, a letter among
// digits, upper case and a signed year are all refused, so only names the program itself writes
// can be read back.
TEST(BackupName, RefusesEveryOtherText) {
    for (const std::string name :
         {"", "../x", "/etc/passwd", "vortak7-backup-2026-03-01T14-05-09-123Z.json/../../x",
          "../vortak7-backup-2026-03-01T14-05-09-123Z.json", "./vortak7-backup-2026-03-01T14-05-09-123Z.json",
          "vortak7-backup-2026-03-01T14-05-09-123Z.json.tmp", ".partial-vortak7-backup-2026-03-01T14-05-09-123Z.json",
          "vortak7-backup-2026-02-30T14-05-09-123Z.json",  // no such day
          "vortak7-backup-2026-03-01T24-05-09-123Z.json", "vortak7-backup-2026-03-01T14:05:09-123Z.json",
          "vortak7-backup-2026-03-01T14-05-09-12aZ.json", "VORTAK7-BACKUP-2026-03-01T14-05-09-123Z.JSON",
          "vortak7-backup-+026-03-01T14-05-09-123Z.json"}) {
        EXPECT_FALSE(moment_of(name)) << name;
    }
}

// A set of existing moments and the ones the rotation must remove; the order of either list does
// not matter.
struct RotationCase {
    const char* what;
    std::vector<TimePoint> moments;
    std::vector<TimePoint> removed;
};

class Rotation : public testing::TestWithParam<RotationCase> {};

const TimePoint kNow = at(2026, 3, 20, 12);

// n backups an hour apart, ending at `last`.
std::vector<TimePoint> hourly(int n, TimePoint last) {
    std::vector<TimePoint> out;
    // Newest first: hourly(3, 11:00) gives 11:00, 10:00, 09:00.
    for (int i = 0; i < n; ++i) out.push_back(last - hours{i});
    return out;
}

// Both lists are sorted before comparison because the order of the removed moments is left open.
TEST_P(Rotation, KeepsTheNewestTenAndOneADayForSevenDays) {
    auto removed = moments_to_remove(GetParam().moments, kNow);
    auto expected = GetParam().removed;
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rotation,
    testing::Values(RotationCase{"nothing yet", {}, {}},
                    RotationCase{"ten of today: all kept", hourly(10, at(2026, 3, 20, 11)), {}},
                    RotationCase{"twelve of today: the two oldest go",
                                 hourly(12, at(2026, 3, 20, 11)),
                                 {at(2026, 3, 20, 1), at(2026, 3, 20, 0)}},
                    // Ten today; yesterday's 23:00 is the newest of its day and stays, 22:00 goes.
                    RotationCase{"the newest of each earlier day stays",
                                 [] {
                                     // 11:00 down to 02:00 fill the newest ten, so every moment
                                     // added after is judged only by the one-per-day rule.
                                     auto m = hourly(10, at(2026, 3, 20, 11));
                                     m.push_back(at(2026, 3, 19, 23));
                                     m.push_back(at(2026, 3, 19, 22));
                                     m.push_back(at(2026, 3, 14, 8));  // 6 days back: still within the 7 days
                                     m.push_back(at(2026, 3, 14, 7));
                                     m.push_back(at(2026, 3, 13, 23, 59, 59, 999));  // 7 days back: outside
                                     return m;
                                 }(),
                                 {at(2026, 3, 19, 22), at(2026, 3, 14, 7), at(2026, 3, 13, 23, 59, 59, 999)}},
                    RotationCase{"old backups among the newest ten stay however old",
                                 {at(2025, 1, 1), at(2025, 6, 1), at(2026, 3, 20, 1)},
                                 {}},
                    // Days are UTC days: 23:59:59.999 and 00:00 the next day are two days.
                    RotationCase{"a day's boundary is UTC midnight",
                                 [] {
                                     // On 18 March the later moment is that day's newest and
                                     // stays, while midnight goes. 17 March, 23:59:59.999, is the
                                     // only one of its day and within seven days, so it stays.
                                     auto m = hourly(10, at(2026, 3, 20, 11));
                                     m.push_back(at(2026, 3, 18, 23, 59, 59, 999));
                                     m.push_back(at(2026, 3, 18, 0, 0, 0, 0));
                                     m.push_back(at(2026, 3, 17, 23, 59, 59, 999));
                                     return m;
                                 }(),
                                 {at(2026, 3, 18, 0)}},
                    RotationCase{"a clock set back: the newest backups are still the newest ten",
                                 hourly(11, at(2026, 4, 1, 10)),
                                 {at(2026, 4, 1, 0)}}));

// Under a rule with the numbers 1 and 7, both moments lie months before now and outside every kept
// day. The newer one still stays, so rotation never empties the folder.
TEST(Rotation, TheNewestIsKeptEvenWithoutTheNewestRule) {
    const auto removed = moments_to_remove({at(2026, 1, 1), at(2026, 1, 2)}, kNow, RotationRule{1, 7});
    EXPECT_EQ(removed, std::vector<TimePoint>{at(2026, 1, 1)});
}

}  // namespace
}  // namespace vortak::backup
