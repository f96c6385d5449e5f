/*
 * Builds the list of allowed origins and checks a handshake's Origin header against it by exact,
 * case-sensitive string match.
 */
#include "chat/origin_policy.hpp"

#include "config/app_config.hpp"

#include <algorithm>

namespace vortak::chat {

OriginPolicy OriginPolicy::with_defaults(std::vector<std::string> extra) {
    std::vector<std::string> allowed(config::kChatAllowedOrigins.begin(), config::kChatAllowedOrigins.end());
#ifdef VORTAK_DEV_SERVER
    allowed.insert(allowed.end(), config::kDevServerOrigins.begin(), config::kDevServerOrigins.end());
#endif
    for (auto& o : extra) allowed.push_back(std::move(o));
    return OriginPolicy(std::move(allowed));
}

bool OriginPolicy::accepts(std::optional<std::string_view> origin) const {
    // A handshake with no Origin header, as non-browser clients send, is accepted.
    if (!origin) return true;
    return std::find(allowed_.begin(), allowed_.end(), *origin) != allowed_.end();
}

}  // namespace vortak::chat
