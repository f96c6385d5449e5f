/*
 * Keeps the roster and the server bookkeeping under one mutex. A start goes through begin_start,
 * which hands out an id, then end_start, which records the bound server as running or, if a stop
 * cancelled it meanwhile, returns the waiting stops to the caller. take_for_stop and shut_down
 * cancel pending starts and take every running server out, clearing the roster, so enter_roster
 * refuses those servers' late greetings. Counts are gathered by copying server pointers under the
 * lock and asking the servers outside it.
 */
#include "chat/server_state.hpp"

#include "config/app_config.hpp"

#include <boost/json/serializer.hpp>

#include <algorithm>
#include <random>
#include <utility>

namespace vortak {

std::size_t SeededStringHash::operator()(const std::string& key) const noexcept {
    // A function-local static, so the seed is drawn once, on first use, and shared by every roster
    // in the process.
    static const std::size_t seed = [] {
        std::random_device rd;
        return (static_cast<std::size_t>(rd()) << 32) ^ rd();
    }();
    std::size_t h = std::hash<std::string>{}(key);
    // boost::hash_combine's mixing step
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

SharedServerState::SharedServerState(chat::OriginPolicy origins, chat::ServerLimits limits, bool log_messages)
    : origins_(std::move(origins)), limits_(limits), log_messages_(log_messages) {
    state_.port = config::kDefaultChatPort;
}

std::vector<std::string> SharedServerState::user_names() {
    std::lock_guard guard(mutex_);
    std::vector<std::string> names;
    names.reserve(state_.clients.size());
    for (const auto& [key, info] : state_.clients) names.push_back(info.name);
    return names;
}

std::uint64_t SharedServerState::roster_version() {
    std::lock_guard guard(mutex_);
    return roster_version_;
}

SharedServerState::RosterJson SharedServerState::roster_json() {
    std::lock_guard guard(mutex_);
    // Version, text and count are read under one lock, so they always describe the same roster.
    RosterJson out{roster_version_, "[", state_.clients.size()};
    boost::json::serializer serializer;
    char chunk[512];
    bool first = true;
    for (const auto& [key, info] : state_.clients) {
        if (!first) out.users += ',';
        first = false;
        // The serializer writes each name as an escaped JSON string straight into the output in
        // chunks, with no json::array of copied names in between.
        serializer.reset(boost::json::string_view(info.name));
        while (!serializer.done()) {
            const auto piece = serializer.read(chunk, sizeof chunk);
            out.users.append(piece.data(), piece.size());
        }
    }
    out.users += ']';
    return out;
}

std::optional<ServerId> SharedServerState::begin_start(bool exclusive) {
    std::lock_guard guard(mutex_);
    if (shut_down_) return std::nullopt;
    if (exclusive && (state_.is_running || !starting_.empty())) return std::nullopt;
    // Ids start at 1 and are never reused, since the counter only grows.
    const ServerId id = ++last_server_id_;
    starting_.emplace(id, Starting{});
    return id;
}

SharedServerState::StartSettled SharedServerState::end_start(ServerId id, std::uint16_t port,
                                                             std::shared_ptr<RunningServer> server) {
    std::lock_guard guard(mutex_);
    StartSettled settled;
    auto it = starting_.find(id);
    // An id not among the starts (never registered, or already settled) yields an empty result:
    // not running, nothing waiting.
    if (it == starting_.end()) return settled;
    const bool cancelled = it->second.cancelled;
    settled.waiting_stops = std::move(it->second.waiting_stops);
    starting_.erase(it);
    // A failed bind or a cancelled start has still had its entry removed and gets its waiting
    // stops back.
    if (!server || cancelled) return settled;
    state_.is_running = true;
    state_.port = port;
    running_.emplace_back(id, std::move(server));
    settled.running = true;
    return settled;
}

bool SharedServerState::enter_roster(ServerId id, const std::string& key, ClientInfo info) {
    std::lock_guard guard(mutex_);
    // A server is found here only between its end_start and the stop that takes it, so greetings
    // that cross a stop are refused.
    const bool running = std::any_of(running_.begin(), running_.end(), [id](const auto& r) { return r.first == id; });
    if (!running) return false;
    state_.clients.insert_or_assign(key, std::move(info));
    ++roster_version_;
    return true;
}

void SharedServerState::leave_roster(const std::string& key) {
    std::lock_guard guard(mutex_);
    // The version moves only when an entry was really removed.
    if (state_.clients.erase(key) != 0) ++roster_version_;
}

SharedServerState::StopTaken SharedServerState::take_for_stop(const std::function<std::function<void()>()>& waiter) {
    std::lock_guard guard(mutex_);
    return take_locked(waiter);
}

SharedServerState::StopTaken SharedServerState::shut_down(const std::function<std::function<void()>()>& waiter) {
    std::lock_guard guard(mutex_);
    shut_down_ = true;
    return take_locked(waiter);
}

SharedServerState::StopTaken SharedServerState::take_locked(const std::function<std::function<void()>()>& waiter) {
    StopTaken taken;
    for (auto& [id, start] : starting_) {
        // A start cancelled by an earlier stop is skipped, so each start gets at most one waiter
        // and is counted once.
        if (start.cancelled) continue;
        start.cancelled = true;
        start.waiting_stops.push_back(waiter());
        ++taken.cancelled_starts;
    }
    if (!state_.is_running) return taken;
    state_.is_running = false;
    // Emptying the roster under the same lock that removes the servers is what lets enter_roster
    // refuse their late greetings.
    state_.clients.clear();
    ++roster_version_;
    for (auto& [id, server] : running_) taken.servers.push_back(std::move(server));
    running_.clear();
    return taken;
}

std::size_t SharedServerState::connection_count() {
    std::vector<std::shared_ptr<RunningServer>> servers;
    {
        std::lock_guard guard(mutex_);
        // The servers' own counts run outside the lock, on copied pointers, so no server call is
        // made while the mutex is held.
        for (const auto& [id, server] : running_) servers.push_back(server);
    }
    std::size_t n = 0;
    for (const auto& server : servers) n += server->connection_count();
    return n;
}

std::size_t SharedServerState::released_count() {
    std::vector<std::shared_ptr<RunningServer>> servers;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [id, server] : running_) servers.push_back(server);
    }
    std::size_t n = 0;
    for (const auto& server : servers) n += server->released_count();
    return n;
}

std::shared_ptr<SharedServerState> make_server_state() {
    return make_server_state({});
}

std::shared_ptr<SharedServerState> make_server_state(std::vector<std::string> extra_origins, chat::ServerLimits limits,
                                                     bool log_messages) {
    return std::make_shared<SharedServerState>(chat::OriginPolicy::with_defaults(std::move(extra_origins)), limits,
                                               log_messages);
}

}  // namespace vortak
