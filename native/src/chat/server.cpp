/*
 * Starts one chat server as a task posted to the runtime: the task binds an IPv4 acceptor on all
 * addresses, reports the outcome to the shared state through end_start, and then either answers
 * waiting stops or wraps a Hub and a Listener in a ChatServer and runs the listener. ChatServer is
 * what the shared state keeps for a later stop; stopping closes the listener and then stops the
 * hub.
 */
#include "chat/server.hpp"

#include "chat/bind_error.hpp"
#include "chat/hub.hpp"
#include "chat/listener.hpp"
#include "chat/log.hpp"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <string>

namespace vortak::chat {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr int kBacklog = 128;

class ChatServer final : public RunningServer {
public:
    ChatServer(std::shared_ptr<Listener> listener, std::shared_ptr<Hub> hub)
        : listener_(std::move(listener)), hub_(std::move(hub)) {}

    // `released` goes to the listener, so it runs once the listening socket is closed, not when
    // the connections are gone.
    void stop(std::function<void()> released) override {
        listener_->close(std::move(released));
        hub_->stop();
    }

    std::size_t connection_count() const override { return hub_->member_count(); }
    std::size_t released_count() const override { return hub_->released_count(); }

private:
    std::shared_ptr<Listener> listener_;
    std::shared_ptr<Hub> hub_;
};

// SO_REUSEADDR, unlike on Windows, never lets two sockets listen on one port
// on Linux: binding a port that another program listens on still fails. It only
// lets the bind ignore this server's own closed connections (TIME_WAIT), so a
// stopped server can be started again on its port at once.
error_code bind_listener(tcp::acceptor& acceptor, std::uint16_t port) {
    error_code ec;
    tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
    // The non-throwing overloads return the error_code, which tests true when set, so the first
    // failing step's error is returned and later steps are skipped.
    if (acceptor.open(endpoint.protocol(), ec)) return ec;
    if (acceptor.set_option(tcp::acceptor::reuse_address(true), ec)) return ec;
    if (acceptor.bind(endpoint, ec)) return ec;
    if (acceptor.listen(kBacklog, ec)) return ec;
    return {};
}

void run_server_task(asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, ServerId id,
                     std::uint16_t port, AppHandle app, BindObserver observer) {
    tcp::acceptor acceptor(asio::make_strand(runtime));
    if (error_code ec = bind_listener(acceptor, port)) {
        // Without a server end_start only removes the start; stops that came during the bind can
        // be answered at once, since no port was taken.
        auto settled = state->end_start(id, port, nullptr);
        log_error(app, bind_failure_text(ec, port));
        if (observer) observer(ec);
        for (auto& stop_done : settled.waiting_stops)
            if (stop_done) stop_done();
        return;
    }
    error_code ignored;
    // With port 0 the system picks the port, so the real one is read back for the state, the log
    // and the observer.
    const tcp::endpoint bound = acceptor.local_endpoint(ignored);

    auto hub = std::make_shared<Hub>(id, state, app);
    auto listener = std::make_shared<Listener>(std::move(acceptor), runtime, hub);
    auto server = std::make_shared<ChatServer>(listener, hub);
    auto settled = state->end_start(id, bound.port(), server);
    if (!settled.running) {
        // A stop came while this task was binding: it answers once the port
        // is free again.
        server->stop([waiting = std::move(settled.waiting_stops)] {
            for (const auto& stop_done : waiting)
                if (stop_done) stop_done();
        });
        // The observer hears operation_aborted rather than the endpoint, since the bound server
        // was not kept.
        if (observer) observer(error_code(asio::error::operation_aborted));
        return;
    }
    log_info(app, "WebSocket сервер запущен на 0.0.0.0:" + std::to_string(bound.port()));
    if (observer) observer(bound);
    listener->run();
}

}  // namespace

void start_chat_server(asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, ServerId id,
                       std::uint16_t port, AppHandle app, BindObserver observer) {
    // Posting makes both overloads return at once; the bind happens on a thread running the
    // runtime.
    asio::post(runtime, [runtime, state = std::move(state), id, port, app = std::move(app),
                         observer = std::move(observer)]() mutable {
        run_server_task(std::move(runtime), std::move(state), id, port, std::move(app), std::move(observer));
    });
}

void start_chat_server(asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, std::uint16_t port,
                       AppHandle app, BindObserver observer) {
    // A non-exclusive start: it registers beside any running server or other start and is refused
    // only after shut_down.
    const auto id = state->begin_start(false);
    if (!id) {
        if (observer) observer(error_code(asio::error::operation_aborted));
        return;
    }
    start_chat_server(std::move(runtime), std::move(state), *id, port, std::move(app), std::move(observer));
}

}  // namespace vortak::chat
