#include "chat/protocol.hpp"

#include <boost/json.hpp>

namespace vortak::chat {
namespace json = boost::json;

namespace {

const json::string* string_field(const json::object& o, std::string_view key) {
    auto it = o.find(key);
    return it != o.end() ? it->value().if_string() : nullptr;
}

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
    json::object operator()(const UsersList& m) const {
        return {{"type", "users_list"}, {"users", to_array(m.users)}};
    }
    json::object operator()(const Error& m) const {
        return {{"type", "error"}, {"message", m.message}};
    }
};

}  // namespace

std::optional<WsMessage> parse_ws_message(std::string_view text) {
    json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    boost::system::error_code ec;
    // parse() refuses anything but blanks after the value.
    json::value v = json::parse(text, ec, {}, options);
    if (ec || !v.is_object()) return std::nullopt;
    return from_object(v.get_object());
}

std::string serialize(const WsMessage& message) {
    return json::serialize(std::visit(ToObject{}, message));
}

}  // namespace vortak::chat
