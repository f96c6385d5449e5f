#include "chat/session.hpp"

#include "chat/log.hpp"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <chrono>

namespace vortak::chat {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

// A stopped server waits this long for each client to answer its close frame
// before it drops the connection.
constexpr auto kCloseGrace = std::chrono::seconds(1);

std::string address_text(const asio::ip::tcp::endpoint& ep) {
    return ep.address().to_string() + ":" + std::to_string(ep.port());
}

}  // namespace

Session::Session(Socket socket, std::shared_ptr<Hub> hub) : ws_(std::move(socket)), hub_(std::move(hub)) {
    error_code ec;
    peer_ = beast::get_lowest_layer(ws_).remote_endpoint(ec);
    key_ = address_text(peer_);
}

void Session::run() {
    asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->read_request(); });
}

void Session::read_request() {
    if (stopping_) return close_socket();
    request_ = std::make_unique<http::request_parser<http::empty_body>>();
    http::async_read(ws_.next_layer(), buffer_, *request_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->on_request(ec); });
}

void Session::on_request(error_code ec) {
    if (ec) {
        if (!stopping_) log_error(hub_->app(), "Ошибка WebSocket handshake: " + ec.message());
        request_.reset();
        return close_socket();
    }
    const auto& req = request_->get();
    auto origin_field = req.find(http::field::origin);
    if (origin_field != req.end()) {
        std::string_view origin = origin_field->value();
        if (!hub_->state().origins().accepts(&origin)) return refuse("origin not allowed: " + std::string(origin));
    }

    ws_.read_message_max(kMaxMessageBytes);
    // Each outgoing message goes out as one frame.
    ws_.auto_fragment(false);
    ws_.async_accept(req, [self = shared_from_this()](error_code ec) { self->on_accept(ec); });
}

// A browser page from a foreign origin: answered 403 and dropped.
void Session::refuse(std::string reason) {
    log_error(hub_->app(), "Ошибка WebSocket handshake: " + reason);
    auto res = std::make_shared<http::response<http::string_body>>(http::status::forbidden,
                                                                    request_->get().version());
    request_.reset();
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->keep_alive(false);
    res->body() = "Forbidden: " + reason + "\n";
    res->prepare_payload();
    // Straight on the socket, so the answer is sent before the socket closes.
    http::async_write(beast::get_lowest_layer(ws_), *res, [self = shared_from_this(), res](error_code, std::size_t) {
        self->close_socket();
    });
}

void Session::on_accept(error_code ec) {
    request_.reset();
    buffer_.consume(buffer_.size());
    buffer_.shrink_to_fit();
    if (ec) {
        if (!stopping_) log_error(hub_->app(), "Ошибка WebSocket handshake: " + ec.message());
        return close_socket();
    }
    open_ = true;
    if (stopping_) return begin_close();
    read_next();
}

void Session::read_next() {
    const std::size_t step = buffer_.size() == 0 ? kFirstReadBytes : kNextReadBytes;
    ws_.async_read_some(buffer_, step,
                        [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
}

void Session::on_read(error_code ec) {
    if (ec) return leave();
    if (ws_.is_message_done()) on_message();
    if (!ended_) read_next();
}

void Session::on_message() {
    if (ws_.got_text()) {
        auto data = buffer_.cdata();
        on_text({static_cast<const char*>(data.data()), data.size()});
    }
    // Idle connections hold no read buffer.
    buffer_.consume(buffer_.size());
    buffer_.shrink_to_fit();
}

void Session::on_text(std::string_view text) {
    if (name_.empty()) {
        if (!text.empty()) take_greeting(text);
        return;
    }
    auto message = parse_ws_message(text);
    if (!message) return;
    auto* chat = std::get_if<Chat>(&*message);
    if (!chat) return;
    // A client speaks only under the name it greeted with.
    chat->author = name_;
    log_info(hub_->app(), "Сообщение от " + chat->author + ": " + chat->text);
    relay_message(*hub_, this, *message);
}

void Session::take_greeting(std::string_view text) {
    // A greeting that crosses stop_server is not taken: the connection is
    // about to close and must not reappear in the emptied roster.
    const bool taken = hub_->state().with_state([&](ServerState& s) {
        if (hub_->stopping()) return false;
        s.clients.insert_or_assign(key_, ClientInfo{std::string(text), peer_});
        return true;
    });
    if (!taken) return;
    name_ = text;
    hub_->mark_named(this);
    log_info(hub_->app(), "Подключился: " + name_ + " (" + key_ + ")");
    auto users = hub_->state().user_names();
    const auto count = users.size();
    enqueue(UserJoined{name_, users});
    log_info(hub_->app(), "Всего подключений: " + std::to_string(count));
    enqueue(UsersList{std::move(users)});
}

void Session::leave() {
    if (ended_) return;
    ended_ = true;
    hub_->leave(this);
    if (!name_.empty()) {
        hub_->state().with_state([&](ServerState& s) { s.clients.erase(key_); });
        log_info(hub_->app(), "Отключился: " + name_ + " (" + key_ + ")");
        relay_message(*hub_, this, UserLeft{name_, hub_->state().user_names()});
    }
    close_socket();
}

void Session::deliver(Frame frame) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
        self->enqueue(std::move(frame));
    });
}

void Session::enqueue(const WsMessage& message) {
    enqueue(std::make_shared<const std::string>(serialize(message)));
}

void Session::enqueue(Frame frame) {
    if (!open_ || ended_ || stopping_ || write_failed_) return;
    if (queue_.size() - head_ >= kMaxQueuedFrames || queued_bytes_ + frame->size() > kMaxQueuedBytes) {
        // The peer does not read: drop it rather than grow without bound.
        return close_socket();
    }
    queued_bytes_ += frame->size();
    queue_.push_back(std::move(frame));
    write_next();
}

void Session::write_next() {
    if (writing_ || head_ == queue_.size()) return;
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_[head_]),
                    [self = shared_from_this()](error_code ec, std::size_t) { self->on_write(ec); });
}

void Session::on_write(error_code ec) {
    writing_ = false;
    queued_bytes_ -= queue_[head_]->size();
    queue_[head_].reset();
    if (++head_ == queue_.size() || ec) {
        queue_ = {};
        head_ = 0;
        queued_bytes_ = 0;
    }
    // A failed send is not an error of its own: the read side sees the
    // connection end and takes the leave path.
    if (ec) write_failed_ = true;
    if (stopping_) return begin_close();
    if (!ec) write_next();
}

void Session::stop() {
    asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->do_stop(); });
}

void Session::do_stop() {
    if (stopping_ || ended_) return;
    stopping_ = true;
    // Still in the handshake: nothing to say goodbye on.
    if (!open_) return close_socket();
    close_deadline_ = std::make_unique<asio::steady_timer>(ws_.get_executor(), kCloseGrace);
    close_deadline_->async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->close_socket();
    });
    // Unsent frames are dropped; a write in flight finishes first.
    if (writing_) {
        queue_.resize(head_ + 1);
        queued_bytes_ = queue_[head_]->size();
    } else {
        queue_ = {};
        head_ = 0;
        queued_bytes_ = 0;
        begin_close();
    }
}

void Session::begin_close() {
    if (closing_ || ended_) return;
    closing_ = true;
    if (!close_deadline_) {
        close_deadline_ = std::make_unique<asio::steady_timer>(ws_.get_executor(), kCloseGrace);
        close_deadline_->async_wait([self = shared_from_this()](error_code ec) {
            if (!ec) self->close_socket();
        });
    }
    // The pending read receives the client's answer and takes the leave path.
    ws_.async_close(websocket::close_code::going_away, [self = shared_from_this()](error_code ec) {
        if (ec) self->close_socket();
    });
}

void Session::close_socket() {
    error_code ignored;
    ws_.next_layer().close(ignored);
    if (close_deadline_) close_deadline_->cancel();
}

}  // namespace vortak::chat
