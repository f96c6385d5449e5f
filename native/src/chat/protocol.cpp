/*
 * Turns frame text into the WsMessage variant and back. A parse first checks that the text opens
 * with '{', then lets boost::json build a tree under a depth limit from a capped memory resource,
 * and from_object picks the variant by its "type" string and copies the fields out. A missing or
 * mistyped field, an unknown type, a parse error or a reached cap all give nullopt. Serializing
 * visits the variant with ToObject and prints the object.
 */
#include "chat/protocol.hpp"

#include <boost/json/memory_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <new>

namespace vortak::chat {
namespace json = boost::json;

namespace {

// Null both when the key is absent and when its value is not a string, so callers treat the two
// alike.
const json::string* string_field(const json::object& o, std::string_view key) {
    auto it = o.find(key);
    return it != o.end() ? it->value().if_string() : nullptr;
}

// Nullopt unless the value is an array whose every element is a string; one number in it refuses
// the whole message, while an empty array gives an empty list.
std::optional<std::vector<std::string>> names_field(const json::object& o, std::string_view key) {
    auto it = o.find(key);
    if (it == o.end() || !it->value().is_array()) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(it->value().get_array().size());
    for (const json::value& v : it->value().get_array()) {
        if (!v.is_string()) return std::nullopt;
        names.emplace_back(v.get_string());
    }
    return names;
}

std::optional<WsMessage> from_object(const json::object& o) {
    const json::string* type = string_field(o, "type");
    if (!type) return std::nullopt;

    if (*type == "chat") {
        auto author = string_field(o, "author");
        auto text = string_field(o, "text");
        auto timestamp = string_field(o, "timestamp");
        if (!author || !text || !timestamp) return std::nullopt;
        return Chat{std::string(*author), std::string(*text), std::string(*timestamp)};
    }
    if (*type == "user_joined" || *type == "user_left") {
        auto name = string_field(o, "name");
        auto users = names_field(o, "users");
        if (!name || !users) return std::nullopt;
        if (*type == "user_joined") return UserJoined{std::string(*name), std::move(*users)};
        return UserLeft{std::string(*name), std::move(*users)};
    }
    if (*type == "users_list") {
        auto users = names_field(o, "users");
        if (!users) return std::nullopt;
        return UsersList{std::move(*users)};
    }
    if (*type == "error") {
        auto message = string_field(o, "message");
        if (!message) return std::nullopt;
        return Error{std::string(*message)};
    }
    return std::nullopt;
}

json::array to_array(const std::vector<std::string>& names) {
    json::array a;
    a.reserve(names.size());
    for (const auto& n : names) a.emplace_back(n);
    return a;
}

// json::object keeps insertion order, which is the wire order.
struct ToObject {
    json::object operator()(const Chat& m) const {
        return {{"type", "chat"}, {"author", m.author}, {"text", m.text}, {"timestamp", m.timestamp}};
    }
    json::object operator()(const UserJoined& m) const {
        return {{"type", "user_joined"}, {"name", m.name}, {"users", to_array(m.users)}};
    }
    json::object operator()(const UserLeft& m) const {
        return {{"type", "user_left"}, {"name", m.name}, {"users", to_array(m.users)}};
    }
    json::object operator()(const UsersList& m) const { return {{"type", "users_list"}, {"users", to_array(m.users)}}; }
    json::object operator()(const Error& m) const { return {{"type", "error"}, {"message", m.message}}; }
};

// Allocates from the heap while the live total stays under a cap, then throws
// std::bad_alloc, which ends the parse.
class CappedMemory final : public json::memory_resource {
public:
    explicit CappedMemory(std::size_t cap) : left_(cap) {}

private:
    void* do_allocate(std::size_t n, std::size_t align) override {
        // The cap counts the requested sizes of live blocks: do_deallocate adds them back, so only
        // the peak of live memory is bounded, not the total ever allocated.
        if (n > left_) throw std::bad_alloc();
        // Over-aligned requests need the aligned forms of new and delete, and do_deallocate has to
        // pick the matching form with the same test.
        void* p =
            align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(n) : ::operator new(n, std::align_val_t(align));
        left_ -= n;
        return p;
    }
    void do_deallocate(void* p, std::size_t n, std::size_t align) override {
        if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(p);
        else
            ::operator delete(p, std::align_val_t(align));
        left_ += n;
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    std::size_t left_;
};

// A cheap pre-check: text that is only blanks, or whose first non-blank character is not '{', is
// refused without building any tree.
bool starts_as_object(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

// For a 100-byte frame: 2 * 100 + 16384 = 16584 bytes.
std::size_t parse_memory_limit(std::size_t bytes) {
    // Twice the text for the tree and the parser's own stack, plus room for a
    // small message's fixed costs.
    return 2 * bytes + 16 * 1024;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    // Counts every byte except UTF-8 continuation bytes (those whose top bits are 10), so a
    // two-byte character such as é counts once and each ASCII byte once.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::optional<WsMessage> parse_ws_message(std::string_view text) {
    if (!starts_as_object(text)) return std::nullopt;
    json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    // The resource lives on this stack frame and the parsed value allocates from it, so the value
    // must not outlive this call; from_object copies every field out before returning.
    CappedMemory memory(parse_memory_limit(text.size()));
    try {
        boost::system::error_code ec;
        // parse() refuses anything but blanks after the value.
        json::value v = json::parse(text, ec, json::storage_ptr(&memory), options);
        if (ec || !v.is_object()) return std::nullopt;
        return from_object(v.get_object());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::string serialize(const WsMessage& message) {
    return json::serialize(std::visit(ToObject{}, message));
}

}  // namespace vortak::chat
