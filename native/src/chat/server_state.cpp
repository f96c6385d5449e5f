#include "chat/server_state.hpp"

#include "config/app_config.hpp"

#include <random>
#include <utility>

namespace vortak {

std::size_t SeededStringHash::operator()(const std::string& key) const noexcept {
    static const std::size_t seed = [] {
        std::random_device rd;
        return (static_cast<std::size_t>(rd()) << 32) ^ rd();
    }();
    std::size_t h = std::hash<std::string>{}(key);
    // boost::hash_combine's mixing step
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

SharedServerState::SharedServerState(chat::OriginPolicy origins) : origins_(std::move(origins)) {
    state_.port = config::kDefaultChatPort;
}

std::vector<std::string> SharedServerState::user_names() {
    std::lock_guard guard(mutex_);
    std::vector<std::string> names;
    names.reserve(state_.clients.size());
    for (const auto& [key, info] : state_.clients) names.push_back(info.name);
    return names;
}

void SharedServerState::mark_running(std::uint16_t port, std::shared_ptr<RunningServer> server) {
    std::lock_guard guard(mutex_);
    state_.is_running = true;
    state_.port = port;
    running_.push_back(std::move(server));
}

std::vector<std::shared_ptr<RunningServer>> SharedServerState::take_for_stop() {
    std::lock_guard guard(mutex_);
    if (!state_.is_running) return {};
    state_.is_running = false;
    state_.clients.clear();
    for (const auto& server : running_) server->mark_stopping();
    return std::exchange(running_, {});
}

std::shared_ptr<SharedServerState> make_server_state() {
    return make_server_state({});
}

std::shared_ptr<SharedServerState> make_server_state(std::vector<std::string> extra_origins) {
    return std::make_shared<SharedServerState>(chat::OriginPolicy::with_defaults(std::move(extra_origins)));
}

}  // namespace vortak
