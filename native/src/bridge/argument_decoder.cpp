/*
 * Reads typed arguments from a JSON object by key. On trouble each getter returns an empty or zero
 * value and records only the first problem, so a binder can read all its keys and leave the check
 * to its caller.
 */
#include "bridge/argument_decoder.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <limits>

namespace vortak {

namespace {
// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal
// plus a temporary string once it is inlined at -O3.
std::string quoted(std::string_view key) {
    std::string text;
    text.reserve(key.size() + 2);
    text += '"';
    text += key;
    text += '"';
    return text;
}
}  // namespace

ArgumentDecoder::ArgumentDecoder(const boost::json::value& args) : args_(args.if_object()) {
    // When the arguments are not an object, args_ stays null. Every later find then returns null
    // without recording a missing key, so "not an object" stays the reported problem.
    if (!args_) fail("аргументы должны быть объектом JSON");
}

void ArgumentDecoder::fail(std::string problem) {
    // Later problems are dropped, so the page sees the earliest one only.
    if (!problem_) problem_ = std::move(problem);
}

const boost::json::value* ArgumentDecoder::find(std::string_view key) {
    if (!args_) return nullptr;
    const boost::json::value* v = args_->if_contains(key);
    if (!v) fail("нет аргумента " + quoted(key));
    return v;
}

std::uint16_t ArgumentDecoder::port(std::string_view key) {
    const boost::json::value* v = find(key);
    if (!v) return 0;
    constexpr auto max = std::numeric_limits<std::uint16_t>::max();
    // Boost.JSON parses integers without fraction or exponent as int64 or uint64; 8080.0 arrives
    // as a double and is refused. Negative values and values above 65535 fail the range checks.
    if (v->is_int64() && v->get_int64() >= 0 && v->get_int64() <= max)
        return static_cast<std::uint16_t>(v->get_int64());
    if (v->is_uint64() && v->get_uint64() <= max) return static_cast<std::uint16_t>(v->get_uint64());
    fail(quoted(key) + " должен быть целым числом от 0 до 65535");
    return 0;
}

std::string ArgumentDecoder::text(std::string_view key) {
    const boost::json::value* v = find(key);
    if (!v) return {};
    if (!v->is_string()) {
        fail(quoted(key) + " должен быть строкой");
        return {};
    }
    return std::string(v->get_string());
}

boost::json::value ArgumentDecoder::json(std::string_view key) {
    const boost::json::value* v = find(key);
    // A missing key yields a null value, with the problem already recorded.
    return v ? *v : boost::json::value();
}

}  // namespace vortak
