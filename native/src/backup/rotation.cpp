/*
 * Works out which backups rotation drops. It sorts the moments newest first and drops duplicates,
 * then keeps each moment that is among the first `rule.newest` or is the first seen of a UTC day
 * inside the daily window. It returns the rest.
 */
#include "backup/rotation.hpp"

#include <algorithm>
#include <set>

namespace vortak::backup {

std::vector<TimePoint> moments_to_remove(std::vector<TimePoint> moments, TimePoint now, RotationRule rule) {
    using namespace std::chrono;
    std::sort(moments.begin(), moments.end(), std::greater<>());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());

    const auto today = floor<days>(now);
    // With daily_days 7 and now on day D, the window runs from D-6 to D. A moment dated after
    // today never counts as a daily keep.
    const auto first_day = today - days{rule.daily_days - 1};
    std::set<sys_days> days_covered;
    std::vector<TimePoint> removed;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const auto day = floor<days>(moments[i]);
        // Newest first, so the first one seen of a day is that day's newest.
        const bool daily = day >= first_day && day <= today && days_covered.insert(day).second;
        if (i < rule.newest || daily) continue;
        removed.push_back(moments[i]);
    }
    return removed;
}

}  // namespace vortak::backup
