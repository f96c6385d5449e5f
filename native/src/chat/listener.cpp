#include "chat/listener.hpp"

#include "chat/log.hpp"
#include "chat/session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/strand.hpp>

namespace vortak::chat {

namespace asio = boost::asio;
using boost::system::error_code;

Listener::Listener(asio::ip::tcp::acceptor acceptor, asio::any_io_executor runtime, std::shared_ptr<Hub> hub)
    : acceptor_(std::move(acceptor)), runtime_(std::move(runtime)), hub_(std::move(hub)) {}

void Listener::run() {
    asio::dispatch(acceptor_.get_executor(), [self = shared_from_this()] { self->accept_next(); });
}

void Listener::accept_next() {
    if (!acceptor_.is_open()) return;
    acceptor_.async_accept(asio::make_strand(runtime_),
                           [self = shared_from_this()](error_code ec, Session::Socket socket) {
                               self->on_accept(ec, std::move(socket));
                           });
}

void Listener::on_accept(error_code ec, Session::Socket socket) {
    if (!acceptor_.is_open() || ec == asio::error::operation_aborted) return;
    if (ec) {
        log_error(hub_->app(), "Ошибка подключения: " + ec.message());
    } else {
        auto session = std::make_shared<Session>(std::move(socket), hub_);
        if (hub_->join(session)) session->run();
    }
    accept_next();
}

void Listener::close(std::function<void()> closed) {
    asio::dispatch(acceptor_.get_executor(), [self = shared_from_this(), closed = std::move(closed)] {
        error_code ignored;
        self->acceptor_.close(ignored);
        if (closed) closed();
    });
}

}  // namespace vortak::chat
