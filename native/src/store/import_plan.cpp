/*
 * Turns an import text into an ImportPlan and checks the whole document before returning anything.
 * plan_import parses with a depth limit, then validates each task through imported_task and the
 * custom tag and column lists through accepted_names; one bad part refuses the whole text.
 * imported_task rebuilds a task with the form's defaults, dropping id and createdAt. Names are
 * normalised by decoding UTF-8 to code points, trimming JavaScript white space, lower-casing each
 * code point and re-encoding. The file also makes task ids from the time and a random fraction in
 * base 36, and formats milliseconds as an ISO 8601 UTC time.
 */
#include "store/import_plan.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <memory>
#include <random>
#include <unordered_set>

namespace vortak::store {

namespace {

// The only accepted priorities and quadrants; any other value falls back to the form's default
// rather than refusing the task.
constexpr std::array<std::string_view, 4> kPriorities{"critical", "high", "medium", "low"};
constexpr std::array<std::string_view, 4> kQuadrants{"q1", "q2", "q3", "q4"};
// The standard tags, the base columns and the fixed filter ids, as the page's
// RESERVED_TAG_NAMES and RESERVED_COLUMN_NAMES.
constexpr std::array<std::string_view, 10> kReservedTags{"design", "dev",      "urgent", "personal", "other",
                                                         "all",    "critical", "high",   "medium",   "low"};
constexpr std::array<std::string_view, 9> kReservedColumns{"backlog",  "inprogress", "review", "done", "all",
                                                           "critical", "high",       "medium", "low"};

// A linear search, enough for these lists of at most ten entries.
template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Decodes one code point of valid UTF-8 (Boost.JSON hands over only that).
char32_t decode(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte gives the count of continuation bytes, and the mask keeps its payload bits.
    // For example, 0xc3 0xa9 has extra 1 and mask 0x1f, so cp starts at 0x03 and becomes (0x03 <<
    // 6) | 0x29 = 0xe9.
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
    char32_t cp = c & (0x3f >> extra);
    // The bound on i stops the loop at the end of the text, so a cut-off sequence never reads past
    // it.
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    return cp;
}

// The inverse of decode: one to four bytes by range, so 0xe9 becomes 0xc3 0xa9.
void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// JavaScript's white space and line terminators, what trim() removes.
bool js_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000 || cp == 0xfeff;
}

// The C library's Unicode case table, without touching the process's locale.
char32_t lower(char32_t cp) {
    // ASCII is mapped directly. Other code points go through a C.UTF-8 locale that is made once;
    // if that locale cannot be made, they are returned unchanged.
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return cp;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8));
}

// A member counts as given unless it is false, null, zero, an empty text or missing.
bool given(const boost::json::value* v) {
    if (!v || v->is_null()) return false;
    if (v->is_bool()) return v->get_bool();
    if (v->is_int64()) return v->get_int64() != 0;
    if (v->is_uint64()) return v->get_uint64() != 0;
    if (v->is_double()) return v->get_double() != 0;
    if (v->is_string()) return !v->get_string().empty();
    // Arrays and objects count as given even when empty.
    return true;
}

// An empty array also passes.
bool is_string_list(const boost::json::value* v) {
    if (!v || !v->is_array()) return false;
    return std::all_of(v->get_array().begin(), v->get_array().end(), [](const auto& e) { return e.is_string(); });
}

// A 'd' in the pattern stands for any ASCII digit and every other character must match exactly.
// Only the shape is checked, so "12:34" and "99:99" both match "dd:dd", while "1:34" fails on
// length.
bool matches_digits(std::string_view s, std::string_view pattern) {
    if (s.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (pattern[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != pattern[i]) return false;
    }
    return true;
}

// Keeps the first occurrence of each name and the original order, so ["a", "b", "a"] gives ["a",
// "b"].
std::vector<std::string> unique(std::vector<std::string> names) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (auto& n : names)
        if (seen.insert(n).second) out.push_back(std::move(n));
    return out;
}

// The caller has already checked that every entry is a string. Reserved names are tested after
// normalising, so " Dev " becomes "dev" and is dropped, and so is a name that is empty after
// trimming.
template <std::size_t N>
std::vector<std::string> accepted_names(const boost::json::array& list,
                                        const std::array<std::string_view, N>& reserved) {
    std::vector<std::string> names;
    for (const auto& e : list) {
        auto name = normalise_name(e.get_string());
        if (!name.empty() && !one_of(reserved, name)) names.push_back(std::move(name));
    }
    return unique(std::move(names));
}

// A recurrence reads as the page's isRecurrence (recurrence.ts) reads it: an
// object whose rule is NAME=VALUE parts split by ";" (NAME of A-Z and "-",
// VALUE without "="), exactly one of them a known FREQ, and whose from is
// "due" or "completion". What is kept is the rule and from alone.
std::optional<boost::json::object> read_recurrence(const boost::json::value& value) {
    static constexpr std::array<std::string_view, 7> kFrequencies{"YEARLY", "MONTHLY",  "WEEKLY",  "DAILY",
                                                                  "HOURLY", "MINUTELY", "SECONDLY"};
    const auto* record = value.if_object();
    if (!record) return std::nullopt;
    const auto* from = record->if_contains("from");
    if (!from || !from->is_string() || (from->get_string() != "due" && from->get_string() != "completion"))
        return std::nullopt;
    const auto* rule = record->if_contains("rule");
    if (!rule || !rule->is_string()) return std::nullopt;
    std::string_view text = rule->get_string();
    int frequencies = 0;
    // Each ';' starts a new part, including after a trailing ';'. That empty last part has no '='
    // and fails, as does an empty part between two ';'.
    for (std::size_t start = 0;;) {
        auto end = text.find(';', start);
        auto part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto eq = part.find('=');
        // An empty NAME (the part starts with '=') or a part without '=' refuses the rule.
        if (eq == 0 || eq == std::string_view::npos) return std::nullopt;
        auto name = part.substr(0, eq);
        auto val = part.substr(eq + 1);
        if (val.empty() || val.find('=') != std::string_view::npos) return std::nullopt;
        // Names are case-sensitive, so "freq=DAILY" is refused here.
        if (!std::all_of(name.begin(), name.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || ch == '-'; }))
            return std::nullopt;
        if (name == "FREQ") {
            if (!one_of(kFrequencies, val)) return std::nullopt;
            ++frequencies;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // "FREQ=DAILY;INTERVAL=2" passes. "FREQ=DAILY;FREQ=WEEKLY" fails here, and so does a rule with
    // no FREQ at all.
    if (frequencies != 1) return std::nullopt;
    boost::json::object out;
    // Any other members of the recurrence object are dropped.
    out["rule"] = rule->get_string();
    out["from"] = from->get_string();
    return out;
}

// Returns nothing, which refuses the whole import, only when the value is not an object, the title
// is not a string, tags are present but not all strings, or a recurrence is present but
// unreadable. Every other faulty field takes a default or is removed.
std::optional<boost::json::object> imported_task(const boost::json::value& value) {
    const auto* record = value.if_object();
    if (!record) return std::nullopt;
    const auto* title = record->if_contains("title");
    if (!title || !title->is_string()) return std::nullopt;
    const auto* tags = record->if_contains("tags");
    if (tags && !is_string_list(tags)) return std::nullopt;
    std::optional<boost::json::object> recurrence;
    if (const auto* given_recurrence = record->if_contains("recurrence")) {
        recurrence = read_recurrence(*given_recurrence);
        if (!recurrence) return std::nullopt;
    }

    // Members keep their order; the ones the form always has are set in
    // place or appended in the form's order, as the page's spread and
    // assignments do.
    boost::json::object fields;
    // Room for the members that may be appended after the copied ones.
    fields.reserve(record->size() + 6);
    for (const auto& member : *record) {
        // The store assigns id and createdAt, so any imported values for them are ignored.
        if (member.key() == "id" || member.key() == "createdAt") continue;
        // Unknown members are copied too. The assignments below overwrite members already present
        // in their original position and append the missing ones.
        fields.emplace(member.key(), member.value());
    }
    const auto* description = record->if_contains("description");
    fields["description"] =
        description && description->is_string() ? boost::json::string_view(description->get_string()) : "";
    const auto* priority = record->if_contains("priority");
    fields["priority"] = priority && priority->is_string() && one_of(kPriorities, priority->get_string())
                             ? boost::json::string_view(priority->get_string())
                             : "medium";
    const auto* status = record->if_contains("status");
    // The status is normalised but not checked against known columns; " Review " becomes "review",
    // and a text that is empty after trimming becomes backlog.
    std::string status_name = status && status->is_string() ? normalise_name(status->get_string()) : "";
    fields["status"] = status_name.empty() ? std::string("backlog") : status_name;
    const auto* quadrant = record->if_contains("quadrant");
    fields["quadrant"] = quadrant && quadrant->is_string() && one_of(kQuadrants, quadrant->get_string())
                             ? boost::json::string_view(quadrant->get_string())
                             : "q2";
    boost::json::array tag_list;
    // Task tags are normalised, emptied ones dropped and duplicates removed. Reserved names are
    // kept here, unlike in customTags.
    if (tags) {
        std::vector<std::string> names;
        for (const auto& t : tags->get_array()) {
            auto name = normalise_name(t.get_string());
            if (!name.empty()) names.push_back(std::move(name));
        }
        for (auto& n : unique(std::move(names))) tag_list.emplace_back(n);
    }
    fields["tags"] = std::move(tag_list);
    const auto* completed = record->if_contains("completed");
    // Only a JSON true counts; a truthy number or text gives false.
    fields["completed"] = completed && completed->is_bool() && completed->get_bool();

    // A member is removed only when it is present and unusable; a missing one stays missing.
    // stable_erase keeps the order of the rest.
    auto keep_if = [&](std::string_view key, auto&& usable) {
        const auto* v = record->if_contains(key);
        if (v && !usable(*v)) fields.stable_erase(key);
    };
    keep_if("dueDate",
            [](const boost::json::value& v) { return v.is_string() && matches_digits(v.get_string(), "dddd-dd-dd"); });
    keep_if("dueTime",
            [](const boost::json::value& v) { return v.is_string() && matches_digits(v.get_string(), "dd:dd"); });
    // A non-negative finite number. A uint64 is non-negative by type, and NaN or infinity is
    // removed.
    keep_if("estimate", [](const boost::json::value& v) {
        if (v.is_int64()) return v.get_int64() >= 0;
        if (v.is_uint64()) return true;
        return v.is_double() && std::isfinite(v.get_double()) && v.get_double() >= 0;
    });
    // Replaces the copied original with the object holding only rule and from.
    if (recurrence) fields["recurrence"] = std::move(*recurrence);
    return fields;
}

}  // namespace

std::string normalise_name(std::string_view text) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < text.size();) cps.push_back(decode(text, i));
    // A text made only of white space leaves from equal to to, and the result is empty.
    std::size_t from = 0, to = cps.size();
    while (from < to && js_space(cps[from])) ++from;
    while (to > from && js_space(cps[to - 1])) --to;
    std::string out;
    // The input length is a size estimate only; lower-casing can change the byte count.
    out.reserve(text.size());
    for (std::size_t i = from; i < to; ++i) encode(out, lower(cps[i]));
    return out;
}

std::optional<ImportPlan> plan_import(std::string_view text) {
    boost::system::error_code ec;
    boost::json::parse_options options;
    // Nesting deeper than 128 levels makes the parse fail, so the text is refused.
    options.max_depth = 128;
    // The parsed text is read once and dropped: one arena for all of it
    // instead of an allocation per member. What the plan keeps is copied out.
    boost::json::monotonic_resource arena;
    auto data = boost::json::parse(text, ec, &arena, options);
    // Malformed text and a top-level null are both refused.
    if (ec || data.is_null()) return std::nullopt;
    ImportPlan plan;
    const auto* record = data.if_object();
    // Any other non-object, such as a number or an array, gives a plan that changes nothing.
    if (!record) return plan;
    const auto* tasks = record->if_contains("tasks");
    // A false, zero, empty-text or null tasks member means tasks are left alone. Any other value
    // that is not an array refuses the text.
    if (given(tasks)) {
        if (!tasks->is_array()) return std::nullopt;
        std::vector<boost::json::object> list;
        list.reserve(tasks->get_array().size());
        for (const auto& element : tasks->get_array()) {
            auto task = imported_task(element);
            if (!task) return std::nullopt;
            list.push_back(std::move(*task));
        }
        // An empty array still sets tasks, to an empty list.
        plan.tasks = std::move(list);
    }
    const auto* tags = record->if_contains("customTags");
    if (given(tags)) {
        if (!is_string_list(tags)) return std::nullopt;
        plan.custom_tags = accepted_names(tags->get_array(), kReservedTags);
    }
    const auto* columns = record->if_contains("customColumns");
    if (given(columns)) {
        if (!is_string_list(columns)) return std::nullopt;
        plan.custom_columns = accepted_names(columns->get_array(), kReservedColumns);
    }
    return plan;
}

std::string new_task_id(std::int64_t now_ms, double random) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id;
    // Negative times are clamped to 0, which gives "0".
    auto n = static_cast<std::uint64_t>(now_ms < 0 ? 0 : now_ms);
    // Digits are produced least significant first and inserted at the front. For example, 1000 =
    // 27 * 36 + 28 gives "rs".
    do {
        id.insert(id.begin(), kDigits[n % 36]);
        n /= 36;
    } while (n);
    id.push_back('_');
    double fraction = random;
    // Each step shifts one base-36 digit of the fraction into the integer part. It stops after
    // five digits or when nothing is left, so 0.5 gives "i" and 0 gives no digits. random must
    // stay below 1, or the first digit would pass the end of the table.
    for (int i = 0; i < 5 && fraction > 0; ++i) {
        fraction *= 36;
        auto digit = static_cast<int>(fraction);
        id.push_back(kDigits[digit]);
        fraction -= digit;
    }
    return id;
}

std::function<std::string()> task_id_source() {
    // Seeded once, and shared by every copy of the returned function through the shared_ptr.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] {
        // Yields values in [0, 1), the range new_task_id needs.
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        return new_task_id(now.count(), fraction(*engine));
    };
}

std::string iso_time(std::int64_t ms) {
    using namespace std::chrono;
    sys_time<milliseconds> t{milliseconds(ms)};
    // floor rounds toward the earlier day, so the time of day is never negative even for negative
    // ms. For example, -1 gives 23:59:59.999 on the previous day.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss hms{t - day};
    char buf[32];
    // ms = 1500 gives 00:00:01.500 on the epoch day.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return buf;
}

}  // namespace vortak::store
