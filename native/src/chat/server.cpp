#include "chat/server.hpp"

#include "chat/hub.hpp"
#include "chat/listener.hpp"
#include "chat/log.hpp"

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

    void stop(std::function<void()> released) override {
        listener_->close(std::move(released));
        hub_->stop();
    }

    std::size_t connection_count() const override { return hub_->member_count(); }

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
    if (acceptor.open(endpoint.protocol(), ec)) return ec;
    if (acceptor.set_option(tcp::acceptor::reuse_address(true), ec)) return ec;
    if (acceptor.bind(endpoint, ec)) return ec;
    if (acceptor.listen(kBacklog, ec)) return ec;
    return {};
}

void run_server_task(asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, std::uint16_t port,
                     AppHandle app, BindObserver observer) {
    const std::string address = "0.0.0.0:" + std::to_string(port);
    tcp::acceptor acceptor(asio::make_strand(runtime));
    if (error_code ec = bind_listener(acceptor, port)) {
        log_error(app, "Ошибка запуска сервера: " + ec.message());
        if (observer) observer(ec);
        return;
    }
    error_code ignored;
    const tcp::endpoint bound = acceptor.local_endpoint(ignored);

    log_info(app, "WebSocket сервер запущен на " + address);
    const ServerId id = state->new_server_id();
    auto hub = std::make_shared<Hub>(id, state, app);
    auto listener = std::make_shared<Listener>(std::move(acceptor), runtime, hub);
    state->mark_running(id, port, std::make_shared<ChatServer>(listener, hub));
    if (observer) observer(bound);
    listener->run();
}

}  // namespace

void start_chat_server(asio::any_io_executor runtime, std::shared_ptr<SharedServerState> state, std::uint16_t port,
                       AppHandle app, BindObserver observer) {
    asio::post(runtime, [runtime, state = std::move(state), port, app = std::move(app),
                         observer = std::move(observer)]() mutable {
        run_server_task(std::move(runtime), std::move(state), port, std::move(app), std::move(observer));
    });
}

}  // namespace vortak::chat
