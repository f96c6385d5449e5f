#include "chat/hub.hpp"

#include "chat/session.hpp"

#include <vector>

namespace vortak::chat {

bool Hub::join(const std::shared_ptr<Session>& session) {
    std::lock_guard guard(mutex_);
    if (stopped_) return false;
    members_.emplace(session.get(), Member{session, false});
    return true;
}

void Hub::mark_named(const Session* session) {
    std::lock_guard guard(mutex_);
    if (auto it = members_.find(session); it != members_.end()) it->second.named = true;
}

void Hub::leave(const Session* session) {
    std::lock_guard guard(mutex_);
    members_.erase(session);
}

void Hub::relay(const Session* from, const WsMessage& message) {
    std::vector<std::shared_ptr<Session>> targets;
    {
        std::lock_guard guard(mutex_);
        targets.reserve(members_.size());
        for (const auto& [key, member] : members_) {
            if (!member.named || key == from) continue;
            if (auto s = member.session.lock()) targets.push_back(std::move(s));
        }
    }
    if (targets.empty()) return;
    // One encoding shared by every queue.
    auto frame = std::make_shared<const std::string>(serialize(message));
    for (const auto& target : targets) target->deliver(frame);
}

void Hub::stop() {
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard guard(mutex_);
        stopped_ = true;
        for (auto& [key, member] : members_)
            if (auto s = member.session.lock()) sessions.push_back(std::move(s));
        members_.clear();
    }
    for (const auto& s : sessions) s->stop();
}

}  // namespace vortak::chat
