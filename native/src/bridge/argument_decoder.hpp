#pragma once
// Decoding a bridge call's arguments by key, with exact JSON types and ranges.
// The first problem found is kept as a Russian text for the page.

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortak {

class ArgumentDecoder {
public:
    // Keeps a reference to `args`, which must outlive the decoder.
    explicit ArgumentDecoder(const boost::json::value& args);
    explicit ArgumentDecoder(const boost::json::value&& args) = delete;

    // An integer 0 to 65535 (a JSON integer; a number with a fraction or an
    // exponent is refused even when its value is whole).
    std::uint16_t port(std::string_view key);
    // A JSON string.
    std::string text(std::string_view key);
    // Any JSON value, copied for the body to own; the body checks its shape.
    boost::json::value json(std::string_view key);

    bool ok() const { return !problem_; }
    // The first problem found; nothing while ok().
    const std::optional<std::string>& problem() const { return problem_; }

private:
    const boost::json::value* find(std::string_view key);
    void fail(std::string problem);

    const boost::json::object* args_ = nullptr;
    std::optional<std::string> problem_;
};

}  // namespace vortak
