#pragma once
// Which web origins may open a chat connection. Browsers send the page's
// origin with every WebSocket handshake; other clients send none. Without this
// check any web page a LAN user opens could join the chat in their name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortak::chat {

class OriginPolicy {
public:
    // The program's own document origin (and, in a development build, the
    // development server's), plus `extra` origins.
    static OriginPolicy with_defaults(std::vector<std::string> extra = {});

    explicit OriginPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

    // `origin` is the handshake's Origin header, nothing when there is none.
    bool accepts(std::optional<std::string_view> origin) const;

private:
    std::vector<std::string> allowed_;
};

}  // namespace vortak::chat
