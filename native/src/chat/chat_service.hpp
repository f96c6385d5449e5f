#pragma once
// The chat service of one process, owned in one place: the pool its servers
// and connections run on and the state they share. It goes in order: every
// server stops (a start still binding included), connections say goodbye
// within their close deadline, the pool is joined, and only then do the state
// and the sockets' services go. The desktop program and vortak7-chatd both
// hold one for as long as anything may reach the chat.

#include "chat/limits.hpp"
#include "chat/server_state.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vortak::chat {

struct ChatServiceOptions {
    std::vector<std::string> extra_origins;  // besides the program's own
    ServerLimits limits;
    bool log_messages = true;  // peers' chat lines in the log
    unsigned threads = 0;      // 0: one per core, at least two
};

class ChatService {
public:
    explicit ChatService(ChatServiceOptions options = {});
    // shut_down(), if it has not run yet.
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    // Where servers and connections run; valid until shut_down() returns.
    boost::asio::any_io_executor executor() { return pool_.get_executor(); }
    const std::shared_ptr<SharedServerState>& state() const { return state_; }

    // Stops every server, refuses later starts and waits until every
    // connection has ended and the pool has no work left. Call it from a
    // thread that is not the pool's, after whatever posts chat commands has
    // stopped.
    void shut_down();

private:
    std::shared_ptr<SharedServerState> state_;
    boost::asio::thread_pool pool_;
    bool shut_down_ = false;
};

}  // namespace vortak::chat
