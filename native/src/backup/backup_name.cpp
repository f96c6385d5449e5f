/*
 * Formats a millisecond UTC moment into the fixed backup file name or into ISO text, and parses
 * names back. split breaks a moment into calendar fields once and format prints them through a
 * printf pattern, so both spellings share one field set. moment_of accepts a name only if name_for
 * would spell that exact moment the same way.
 */
#include "backup/backup_name.hpp"

#include <cstdio>

namespace vortak::backup {

namespace {

constexpr std::string_view kPrefix = "vortak7-backup-";
constexpr std::string_view kSuffix = "Z.json";

struct Parts {
    int year;
    unsigned month, day, hour, minute, second, milli;
};

Parts split(TimePoint moment) {
    using namespace std::chrono;
    // floor<days> rounds toward the past, so even a moment before 1970 gets a day start at or
    // before it and a non-negative time of day.
    const auto day_start = floor<days>(moment);
    const year_month_day date{day_start};
    // hh_mm_ss of a millisecond duration gives subseconds in milliseconds, 0 to 999, printed as
    // three digits.
    const hh_mm_ss clock{moment - day_start};
    return {int(date.year()),
            unsigned(date.month()),
            unsigned(date.day()),
            unsigned(clock.hours().count()),
            unsigned(clock.minutes().count()),
            unsigned(clock.seconds().count()),
            unsigned(clock.subseconds().count())};
}

std::string format(const Parts& p, const char* pattern) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, p.year, p.month, p.day, p.hour, p.minute, p.second, p.milli);
    return text;
}

}  // namespace

std::string name_for(TimePoint moment) {
    return std::string(kPrefix) + format(split(moment), "%04d-%02u-%02uT%02u-%02u-%02u-%03u") + std::string(kSuffix);
}

std::string iso_utc(TimePoint moment) {
    return format(split(moment), "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ");
}

std::optional<TimePoint> moment_of(std::string_view name) {
    // "YYYY-MM-DDTHH-MM-SS-mmm" between prefix and suffix.
    constexpr std::size_t kStampLength = 23;
    // A cheap length test first: 15 prefix + 23 stamp + 6 suffix = 44 characters.
    if (name.size() != kPrefix.size() + kStampLength + kSuffix.size()) return std::nullopt;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    const std::string_view stamp = name.substr(kPrefix.size(), kStampLength);
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0, milli = 0;
    // Character checks come before sscanf because %u would also accept a sign, spaces or fewer
    // digits; "2026-3-01…" fails here at index 6, where a digit is required.
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19;
        const char c = stamp[i];
        if (separator ? (c != (i == 10 ? 'T' : '-')) : (c < '0' || c > '9')) return std::nullopt;
    }
    const std::string copy(stamp);
    if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u-%2u-%2u-%3u", &year, &month, &day, &hour, &minute, &second,
                    &milli) != 7)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // date.ok() rejects days such as February 30; milli needs no check since three digits stay
    // below 1000.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const TimePoint moment = time_point_cast<milliseconds>(sys_days{date} + hours{hour} + minutes{minute} +
                                                           seconds{second} + milliseconds{milli});
    // Only the one spelling this program writes.
    if (name_for(moment) != name) return std::nullopt;
    return moment;
}

}  // namespace vortak::backup
