/*
 * Tracks the connections of one listener under mutex_. join counts each peer address against its
 * cap, mark_named adds a member to the set a relay walks, and leave undoes both. relay and
 * join_frames encode a frame once, charge it to the shared MemoryBudget and hand the same Frame to
 * every target; a frame that does not fit is dropped and logged once per exhaustion episode.
 * Roster frames are cached under roster_mutex_ and keyed by the state's roster version. stop
 * closes the hub, clears every map and stops the live sessions outside the lock.
 */
#include "chat/hub.hpp"

#include "chat/log.hpp"
#include "chat/session.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <vector>

namespace vortak::chat {

// budget_ reads state_, not the moved-from parameter; this works because state_ is declared before
// budget_ and so is initialised first.
Hub::Hub(ServerId id, std::shared_ptr<SharedServerState> state, AppHandle app)
    : id_(id),
      state_(std::move(state)),
      app_(std::move(app)),
      budget_(std::make_shared<MemoryBudget>(state_->limits().memory_budget)) {}

JoinOutcome Hub::join(const std::shared_ptr<Session>& session, const boost::asio::ip::address& peer) {
    // The log line is written after the lock is released, so this flag carries the decision out of
    // the locked block.
    bool newly_capped = false;
    {
        std::lock_guard guard(mutex_);
        if (stopped_) {
            // A refusal counts as released, as a leave does, so each connection handed to join
            // ends up counted either as a member or as released.
            ++released_;
            return JoinOutcome::stopped;
        }
        // operator[] inserts 0 for an address seen for the first time; with a cap of 256, the
        // 257th simultaneous connection from one address is refused.
        auto& count = per_address_[peer];
        if (count >= limits().connections_per_address) {
            ++released_;
            // insert reports true only for the first refusal since the address last fell below its
            // cap, so each episode is logged once.
            newly_capped = capped_.insert(peer).second;
        } else {
            ++count;
            // Keyed by the raw pointer; the Member holds only a weak_ptr, so the hub does not keep
            // a session alive.
            members_.emplace(session.get(), Member{session, peer});
            return JoinOutcome::joined;
        }
    }
    if (newly_capped)
        log_error(app_, "Слишком много подключений с адреса " + peer.to_string() + " (не больше " +
                            std::to_string(limits().connections_per_address) + "): новые отклоняются");
    return JoinOutcome::address_full;
}

void Hub::mark_named(const Session* session) {
    std::lock_guard guard(mutex_);
    // Only a registered member can be named; try_emplace makes a repeated call keep the first
    // entry.
    if (auto it = members_.find(session); it != members_.end()) named_.try_emplace(session, it->second.session);
}

void Hub::leave(const Session* session) {
    std::lock_guard guard(mutex_);
    auto it = members_.find(session);
    // An unknown or already-left session returns here without counting as released, which makes a
    // second leave a no-op.
    if (it == members_.end()) return;
    const auto peer = it->second.peer;
    named_.erase(session);
    members_.erase(it);
    ++released_;
    if (auto count = per_address_.find(peer); count != per_address_.end()) {
        // The entry goes at zero, so per_address_ holds only addresses with live connections.
        if (--count->second == 0) per_address_.erase(count);
        // Below the cap again: a later refusal starts a new episode.
        capped_.erase(peer);
    }
}

std::size_t Hub::member_count() const {
    std::lock_guard guard(mutex_);
    return members_.size();
}

void Hub::budget_fits() {
    // Loading first avoids writing the shared flag on every frame while it is already false.
    if (budget_exhausted_.load(std::memory_order_relaxed)) budget_exhausted_.store(false, std::memory_order_relaxed);
}

namespace {

// For example 536870912 gives "512 МиБ", 524288 gives "512 КиБ" and 1536 gives "1536 байт".
std::string size_text(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " МиБ";
    if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " КиБ";
    return std::to_string(bytes) + " байт";
}

}  // namespace

void Hub::report_budget_exhausted(const std::string& what) {
    // exchange returns the old value, so only the first caller after the flag was cleared writes
    // the line.
    if (budget_exhausted_.exchange(true)) return;
    log_error(app_, "Память сервера исчерпана (" + size_text(budget_->limit()) + "): " + what);
}

std::optional<Frame> Hub::make_frame(std::string text) {
    // The share starts at zero; if resize fails it is destroyed still holding nothing.
    BudgetShare charge(budget_);
    if (!charge.resize(text.size())) return std::nullopt;
    // A charge fits, which ends the exhaustion episode so the next failure is logged again.
    budget_fits();
    return std::make_shared<const EncodedFrame>(EncodedFrame{std::move(text), std::move(charge)});
}

void Hub::relay(const Session* from, const WsMessage& message) {
    // Targets are collected under the lock and delivered to outside it, so deliver never runs with
    // mutex_ held; expired sessions are skipped.
    std::vector<std::shared_ptr<Session>> targets;
    {
        std::lock_guard guard(mutex_);
        targets.reserve(named_.size());
        for (const auto& [key, session] : named_) {
            if (key == from) continue;
            if (auto s = session.lock()) targets.push_back(std::move(s));
        }
    }
    // With no one to receive it, nothing is encoded or charged.
    if (targets.empty()) return;
    // One encoding shared by every queue.
    auto frame = make_frame(serialize(message));
    // No target receives anything; the caller still sees no failure.
    if (!frame) return report_budget_exhausted("сообщение не разослано");
    for (const auto& target : targets) target->deliver(*frame);
}

std::optional<JoinFrames> Hub::join_frames(const std::string& name) {
    std::lock_guard guard(roster_mutex_);
    // The cache is rebuilt when it was never filled or the roster version has moved on.
    if (!roster_.valid || roster_.version != state_->roster_version()) {
        auto roster = state_->roster_json();
        std::string list_text = R"({"type":"users_list","users":)";
        list_text.reserve(list_text.size() + roster.users.size() + 1);
        list_text.append(roster.users).push_back('}');
        auto list = make_frame(std::move(list_text));
        // On failure roster_ is left as it was, so the next call tries to rebuild again.
        if (!list) return std::nullopt;
        // The cached users_list Frame keeps its budget charge until the cache is replaced.
        roster_ = RosterCache{roster.version, true, std::move(roster.users), std::move(*list), roster.count};
    }
    // The same bytes serialize(UserJoined{name, users}) gives.
    std::string joined_text = R"({"type":"user_joined","name":)";
    // The name is serialized as a JSON string, so its quotes and control characters are escaped.
    joined_text.append(boost::json::serialize(boost::json::string(name))).append(R"(,"users":)");
    joined_text.reserve(joined_text.size() + roster_.users_json.size() + 1);
    joined_text.append(roster_.users_json).push_back('}');
    auto joined = make_frame(std::move(joined_text));
    if (!joined) return std::nullopt;
    // users_list is the one cached Frame shared by every joiner; only the joined frame is new per
    // name.
    return JoinFrames{std::move(*joined), roster_.users_list, roster_.user_count};
}

void Hub::stop() {
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard guard(mutex_);
        // Set first, under the lock, so any join after this point is refused.
        stopped_ = true;
        for (auto& [key, member] : members_)
            if (auto s = member.session.lock()) sessions.push_back(std::move(s));
        // With the maps cleared, a later leave finds nothing and does not count as released.
        members_.clear();
        named_.clear();
        per_address_.clear();
        capped_.clear();
    }
    // Sessions are stopped after the lock is released.
    for (const auto& s : sessions) s->stop();
}

}  // namespace vortak::chat
