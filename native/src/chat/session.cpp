#include "chat/session.hpp"

#include "chat/buffered_stream.hpp"
#include "chat/hub.hpp"
#include "chat/log.hpp"
#include "chat/protocol.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace vortak::chat {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

std::string address_text(const asio::ip::tcp::endpoint& ep) {
    return ep.address().to_string() + ":" + std::to_string(ep.port());
}

std::string seconds_text(std::chrono::milliseconds d) {
    const auto ms = d.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " с";
    return std::to_string(ms) + " мс";
}

// What a connection goes through, in this order; it never goes back.
enum class Phase {
    handshake,  // reading the HTTP upgrade, until the WebSocket is open
    open,       // reading messages, writing frames
    closing,    // a close frame was sent or received; only the close finishes
    ended,      // left the hub and the roster, socket closed
};

class Connection final : public Session, public std::enable_shared_from_this<Connection> {
public:
    Connection(Socket socket, std::shared_ptr<Hub> hub)
        : ws_(std::move(socket)), hub_(std::move(hub)), read_charge_(hub_->budget()) {
        error_code ec;
        peer_ = beast::get_lowest_layer(ws_).remote_endpoint(ec);
        key_ = address_text(peer_);
    }

    void run() override {
        asio::dispatch(ws_.get_executor(), [self = shared_from_this()] {
            self->arm_deadline(self->limits().handshake_timeout);
            self->read_request();
        });
    }

    void deliver(Frame frame) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
            self->enqueue(std::move(frame));
        });
    }

    void stop() override {
        asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->on_stop(); });
    }

private:
    const ServerLimits& limits() const { return hub_->limits(); }

    // --- the opening handshake ---

    void read_request() {
        request_ = std::make_unique<http::request_parser<http::empty_body>>();
        http::async_read(ws_.next_layer(), buffer_, *request_,
                         [self = shared_from_this()](error_code ec, std::size_t) { self->on_request(ec); });
    }

    void on_request(error_code ec) {
        if (phase_ == Phase::ended) return;
        if (ec) return fail_handshake(ec.message());
        const auto& req = request_->get();
        if (auto field = req.find(http::field::origin); field != req.end()) {
            const std::string_view origin = field->value();
            if (!hub_->state().origins().accepts(origin)) return refuse("origin not allowed: " + clip_for_log(origin));
        }

        ws_.read_message_max(kMaxMessageBytes);
        // Each outgoing message goes out as one frame.
        ws_.auto_fragment(false);
        // The peer's close frame starts the closing phase: its deadline holds
        // even when the peer then neither reads our answer nor ends the TCP
        // connection (Beast waits for that before the read completes).
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::close) on_peer_close();
        });
        ws_.async_accept(req, [self = shared_from_this()](error_code accept_ec) { self->on_accept(accept_ec); });
    }

    // A browser page from a foreign origin: answered 403 and dropped.
    void refuse(std::string reason) {
        log_error(hub_->app(), "Ошибка WebSocket handshake: " + reason);
        auto res =
            std::make_shared<http::response<http::string_body>>(http::status::forbidden, request_->get().version());
        request_.reset();
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->keep_alive(false);
        res->body() = "Forbidden: " + reason + "\n";
        res->prepare_payload();
        // Straight on the socket, so the answer is sent before the socket
        // closes; the handshake deadline still bounds a peer that never reads.
        http::async_write(beast::get_lowest_layer(ws_), *res,
                          [self = shared_from_this(), res](error_code, std::size_t) { self->end(); });
    }

    void on_accept(error_code ec) {
        request_.reset();
        release_read_buffer();
        if (phase_ == Phase::ended) return;
        if (ec) return fail_handshake(ec.message());
        phase_ = Phase::open;
        disarm_deadline();
        read_next();
    }

    void fail_handshake(const std::string& reason) {
        log_error(hub_->app(), "Ошибка WebSocket handshake: " + reason);
        end();
    }

    // --- reading messages ---

    void read_next() {
        const std::size_t step = buffer_.size() == 0 ? kFirstReadBytes : kNextReadBytes;
        // The buffer the read may grow to (flat_buffer doubles), charged
        // before the read so the budget holds at every moment.
        const std::size_t room = buffer_.capacity() - buffer_.size();
        const std::size_t grown =
            room >= step ? buffer_.capacity() : std::max(2 * buffer_.size(), buffer_.size() + step);
        if (!read_charge_.resize(grown)) {
            hub_->report_budget_exhausted("соединение " + key_ + " закрыто");
            return end();
        }
        ws_.async_read_some(buffer_, step,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec) {
        if (phase_ == Phase::ended) return;
        if (ec) return end();
        read_charge_.resize(buffer_.capacity());
        if (ws_.is_message_done()) {
            if (phase_ == Phase::open) disarm_deadline();
            on_message();
        } else if (phase_ == Phase::open && !deadline_) {
            arm_deadline(limits().message_timeout);
        }
        if (phase_ != Phase::ended) read_next();
    }

    void on_message() {
        if (ws_.got_text() && phase_ == Phase::open) {
            auto data = buffer_.cdata();
            on_text({static_cast<const char*>(data.data()), data.size()});
        }
        // Idle connections hold no read buffer.
        release_read_buffer();
    }

    void release_read_buffer() {
        buffer_.consume(buffer_.size());
        buffer_.shrink_to_fit();
        read_charge_.resize(buffer_.capacity());
    }

    void on_text(std::string_view text) {
        if (name_.empty()) {
            if (!text.empty()) take_greeting(text);
            return;
        }
        BudgetShare parse_charge(hub_->budget());
        if (!parse_charge.resize(parse_memory_limit(text.size()))) {
            hub_->report_budget_exhausted("соединение " + key_ + " закрыто");
            return end();
        }
        auto message = parse_ws_message(text);
        if (!message) return;
        auto* chat = std::get_if<Chat>(&*message);
        if (!chat) return;
        // A client speaks only under the name it greeted with.
        chat->author = name_;
        // Who said what stays private unless the host asked for it.
        if (hub_->state().logs_messages())
            log_info(hub_->app(), "Сообщение от " + clip_for_log(chat->author) + ": " + clip_for_log(chat->text));
        relay_message(*hub_, this, *message);
    }

    void take_greeting(std::string_view text) {
        const std::size_t length = utf8_length(text);
        if (length > limits().max_name_chars) {
            const std::string limit = std::to_string(limits().max_name_chars);
            log_error(hub_->app(), "Имя отклонено (" + key_ + "): " + std::to_string(length) +
                                       " символов, допустимо не больше " + limit);
            if (auto frame = hub_->make_frame(serialize(Error{"Имя длиннее " + limit + " символов"})))
                enqueue(std::move(*frame));
            return begin_closing(websocket::close_code::policy_error);
        }
        // A greeting that crosses stop_server is not taken: the connection is
        // about to close and must not reappear in the emptied roster.
        if (!hub_->state().enter_roster(hub_->id(), key_, ClientInfo{std::string(text), peer_})) return;
        name_ = text;
        hub_->mark_named(this);
        log_info(hub_->app(), "Подключился: " + clip_for_log(name_) + " (" + key_ + ")");
        auto frames = hub_->join_frames(name_);
        if (!frames) {
            hub_->report_budget_exhausted("соединение " + key_ + " закрыто");
            return end();
        }
        enqueue(std::move(frames->joined));
        log_info(hub_->app(), "Всего подключений: " + std::to_string(frames->user_count));
        enqueue(std::move(frames->users_list));
    }

    // --- writing ---

    void enqueue(Frame frame) {
        if (phase_ != Phase::open || write_failed_) return;
        if (queue_.size() - head_ >= limits().max_queued_frames ||
            queued_bytes_ + frame->text.size() > limits().max_queued_bytes) {
            // The peer does not read: drop it rather than grow without bound.
            return end();
        }
        queued_bytes_ += frame->text.size();
        queue_.push_back(std::move(frame));
        write_next();
    }

    void write_next() {
        if (writing_ || head_ == queue_.size()) return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_[head_]->text),
                        [self = shared_from_this()](error_code ec, std::size_t) { self->on_write(ec); });
    }

    void on_write(error_code ec) {
        writing_ = false;
        if (head_ < queue_.size()) {
            queued_bytes_ -= queue_[head_]->text.size();
            queue_[head_].reset();
            ++head_;
        }
        if (head_ == queue_.size() || ec) drop_queue();
        // A failed send is not an error of its own: the read side sees the
        // connection end and takes the leave path.
        if (ec) write_failed_ = true;
        if (phase_ == Phase::closing && ws_.is_open()) return send_close();
        if (phase_ == Phase::open && !ec) write_next();
    }

    // Unsent frames go; a write in flight finishes first.
    void drop_unsent() {
        if (writing_) {
            queue_.resize(head_ + 1);
            queued_bytes_ = queue_[head_]->text.size();
        } else {
            drop_queue();
        }
    }

    void drop_queue() {
        queue_ = {};
        head_ = 0;
        queued_bytes_ = 0;
    }

    // --- closing ---

    void on_stop() {
        if (phase_ == Phase::handshake) return end();  // nothing to say goodbye on
        begin_closing(websocket::close_code::going_away);
    }

    // The one place the closing phase starts when this side closes: the
    // deadline is armed, unsent frames go (a frame being written, like a
    // refusal's error, still goes out), then the close frame.
    void begin_closing(websocket::close_code code) {
        if (phase_ != Phase::open) return;
        enter_closing();
        close_code_ = code;
        if (!writing_) send_close();
    }

    // The peer closed first: Beast answers its close frame itself.
    void on_peer_close() {
        if (phase_ == Phase::open) enter_closing();
    }

    void enter_closing() {
        phase_ = Phase::closing;
        arm_deadline(limits().close_timeout);
        drop_unsent();
    }

    void send_close() {
        // The pending read receives the client's answer and takes the leave
        // path; a failed close ends the connection at once.
        ws_.async_close(close_code_, [self = shared_from_this()](error_code ec) {
            if (ec) self->end();
        });
    }

    // Every way a connection ends comes here, once: it leaves the hub (also
    // when the handshake never completed), the roster and the socket.
    void end() {
        if (phase_ == Phase::ended) return;
        phase_ = Phase::ended;
        hub_->leave(this);
        if (!name_.empty()) {
            hub_->state().leave_roster(key_);
            log_info(hub_->app(), "Отключился: " + clip_for_log(name_) + " (" + key_ + ")");
            relay_message(*hub_, this, UserLeft{name_, hub_->state().user_names()});
        }
        error_code ignored;
        ws_.next_layer().close(ignored);
        deadline_.reset();
        drop_queue();
    }

    // --- the deadline: one timer, its meaning given by the phase ---

    void arm_deadline(std::chrono::milliseconds after) {
        if (!deadline_) deadline_ = std::make_unique<asio::steady_timer>(ws_.get_executor());
        deadline_->expires_after(after);
        deadline_->async_wait([self = shared_from_this()](error_code ec) {
            if (!ec) self->on_deadline();
        });
    }

    void disarm_deadline() { deadline_.reset(); }

    void on_deadline() {
        // A wait that completed just before the timer was re-armed or dropped.
        if (!deadline_ || deadline_->expiry() > asio::steady_timer::clock_type::now()) return;
        switch (phase_) {
        case Phase::handshake:
            return fail_handshake("нет запроса на соединение за " + seconds_text(limits().handshake_timeout));
        case Phase::open:
            log_error(hub_->app(), "Соединение " + key_ + " закрыто: сообщение не пришло целиком за " +
                                       seconds_text(limits().message_timeout));
            return end();
        case Phase::closing:
            return end();
        case Phase::ended:
            return;
        }
    }

    // No permessage-deflate (the chat never offers it): its code is not compiled in.
    websocket::stream<BufferedStream, false> ws_;
    const std::shared_ptr<Hub> hub_;
    asio::ip::tcp::endpoint peer_;
    std::string key_;   // the peer address text, the roster key
    std::string name_;  // empty until the greeting
    beast::flat_buffer buffer_;
    BudgetShare read_charge_;  // the read buffer's memory
    // Only while the handshake is read, to keep idle connections small.
    std::unique_ptr<http::request_parser<http::empty_body>> request_;

    std::vector<Frame> queue_;
    std::size_t head_ = 0;
    std::size_t queued_bytes_ = 0;
    // Only while a deadline runs (handshake, a message being read, closing).
    std::unique_ptr<asio::steady_timer> deadline_;

    Phase phase_ = Phase::handshake;
    websocket::close_code close_code_ = websocket::close_code::going_away;
    bool writing_ = false;
    bool write_failed_ = false;
};

}  // namespace

std::shared_ptr<Session> make_session(Session::Socket socket, std::shared_ptr<Hub> hub) {
    return std::make_shared<Connection>(std::move(socket), std::move(hub));
}

}  // namespace vortak::chat
