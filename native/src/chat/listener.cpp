#include "chat/listener.hpp"

#include "chat/log.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/strand.hpp>

namespace vortak::chat {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// The process (or the system) has no descriptor or buffer memory to spare for
// a new connection. Retrying at once fails the same way; the pending
// connection stays in the backlog until something is released.
bool out_of_resources(const error_code& ec) {
    return ec == asio::error::no_descriptors || ec == std::errc::too_many_files_open_in_system ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

}  // namespace

Listener::Listener(asio::ip::tcp::acceptor acceptor, asio::any_io_executor runtime, std::shared_ptr<Hub> hub)
    : acceptor_(std::move(acceptor)),
      pause_(acceptor_.get_executor()),
      runtime_(std::move(runtime)),
      hub_(std::move(hub)) {}

void Listener::run() {
    asio::dispatch(acceptor_.get_executor(), [self = shared_from_this()] { self->accept_next(); });
}

void Listener::accept_next() {
    if (!acceptor_.is_open()) return;
    acceptor_.async_accept(
        asio::make_strand(runtime_),
        [self = shared_from_this()](error_code ec, Session::Socket socket) { self->on_accept(ec, std::move(socket)); });
}

void Listener::on_accept(error_code ec, Session::Socket socket) {
    if (!acceptor_.is_open() || ec == asio::error::operation_aborted) return;
    if (out_of_resources(ec)) return pause_accepting(ec);
    if (ec) {
        log_error(hub_->app(), "Ошибка подключения: " + ec.message());
    } else {
        if (paused_) {
            paused_ = false;
            log_info(hub_->app(), "Приём подключений возобновлён");
        }
        error_code peer_ec;
        const auto peer = socket.remote_endpoint(peer_ec);
        if (!peer_ec) {
            auto session = make_session(std::move(socket), hub_);
            // Refused (stopped, or the address at its cap): the socket closes
            // with the session, unanswered.
            if (hub_->join(session, peer.address()) == JoinOutcome::joined) session->run();
        } else {
            hub_->count_gone_before_join();
        }
    }
    accept_next();
}

// One line per episode, then the loop rests between attempts instead of
// spinning on the same error.
void Listener::pause_accepting(const error_code& ec) {
    if (!paused_) {
        paused_ = true;
        log_error(hub_->app(), "Ошибка подключения: " + ec.message() + "; приём приостановлен");
    }
    pause_.expires_after(hub_->limits().accept_pause);
    pause_.async_wait([self = shared_from_this()](error_code wait_ec) {
        if (!wait_ec) self->accept_next();
    });
}

void Listener::close(std::function<void()> closed) {
    asio::dispatch(acceptor_.get_executor(), [self = shared_from_this(), closed = std::move(closed)] {
        error_code ignored;
        self->acceptor_.close(ignored);
        self->pause_.cancel();
        if (closed) closed();
    });
}

}  // namespace vortak::chat
