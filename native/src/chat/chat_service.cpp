#include "chat/chat_service.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace vortak::chat {

namespace {

std::size_t thread_count(unsigned asked) {
    if (asked != 0) return asked;
    return std::max(2u, std::thread::hardware_concurrency());
}

}  // namespace

ChatService::ChatService(ChatServiceOptions options)
    : state_(make_server_state(std::move(options.extra_origins), options.limits, options.log_messages)),
      pool_(thread_count(options.threads)) {}

ChatService::~ChatService() {
    shut_down();
}

void ChatService::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    // Nothing waits for the listeners' release: the join below outlasts it.
    auto taken = state_->shut_down([] { return std::function<void()>{}; });
    for (const auto& server : taken.servers) server->stop({});
    // A stopped server's connections end within their close deadline; the
    // pool then runs out of work.
    pool_.join();
}

}  // namespace vortak::chat
