#pragma once
// A TCP socket whose writes are gathered into one pending buffer and sent by a
// single flush, so a connection that is handed many small WebSocket frames at
// once pays one send for all of them instead of one per frame. It sits under
// beast::websocket::stream, which serialises its own writes (data, ping, pong
// and close frames never overlap), so a write here only ever comes after the
// previous one completed; bytes are sent in the order they were written.
//
// All of it, including the flush completions, runs on the socket's executor;
// the caller must use it only from there (the connection's strand). Only the
// asynchronous operations are offered, so only the websocket stream's
// asynchronous operations can be used over it.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/append.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace vortak::chat {

// Bytes a connection may hold unsent before a write waits for the flush.
inline constexpr std::size_t kWriteBufferBytes = 64 * 1024;
// A write at least this large that finds nothing unsent goes to the socket
// straight from the caller's buffers: copying it would gain no batching, and
// large short-lived buffers (the join-time user lists) fragment the heap that
// idle connections live in.
inline constexpr std::size_t kDirectWriteBytes = 4 * 1024;

class BufferedStream {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using executor_type = Socket::executor_type;

    explicit BufferedStream(Socket socket, std::size_t capacity = kWriteBufferBytes);
    BufferedStream(BufferedStream&&) = default;
    BufferedStream& operator=(BufferedStream&&) = default;

    executor_type get_executor() noexcept { return state_->socket.get_executor(); }
    Socket& next_layer() noexcept { return state_->socket; }
    const Socket& next_layer() const noexcept { return state_->socket; }

    // Bytes taken but not yet handed to the socket, including those in flight.
    std::size_t unsent_bytes() const noexcept { return state_->pending.size() + state_->in_flight.size(); }
    // Buffer memory held, which an idle connection gives back.
    std::size_t buffer_capacity() const noexcept { return state_->pending.capacity() + state_->in_flight.capacity(); }

    // Closes the socket; unsent bytes are dropped and later writes fail.
    void close(boost::system::error_code& ec);

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return state_->socket.async_read_some(buffers, std::forward<Token>(token));
    }

    // Takes as many bytes as the pending buffer has room for and completes
    // (never inside this call); waits for the flush in flight only when the
    // buffer is full. A failed flush fails every later write with its error.
    // A large write that finds nothing unsent is sent from `buffers` itself
    // and completes once it is on the socket.
    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [](auto handler, std::shared_ptr<State> state, const ConstBuffers& data) {
                if (!state->error && !state->has_room() && state->flushing) {
                    // Swapped in: Boost 1.81's move assignment of
                    // any_completion_handler wraps the source instead of
                    // taking it over.
                    boost::asio::any_completion_handler<void()>([state, data, handler = std::move(handler)]() mutable {
                        complete_write(state, data, std::move(handler));
                    }).swap(state->space_waiter);
                    return;
                }
                if (!state->error && !state->flushing && state->pending.empty() &&
                    boost::asio::buffer_size(data) >= kDirectWriteBytes)
                    return write_direct(state, data, std::move(handler));
                complete_write(state, data, std::move(handler));
            },
            token, state_, buffers);
    }

    // Waits until every byte written so far went out (or the flush failed).
    template <class Handler>
    void async_wait_flushed(Handler&& handler) {
        auto& state = *state_;
        if (!state.flushing) {
            boost::asio::post(state.socket.get_executor(),
                              boost::asio::append(std::forward<Handler>(handler), state.error));
            return;
        }
        boost::asio::any_completion_handler<void(boost::system::error_code)>(std::forward<Handler>(handler))
            .swap(state.drained_waiter);
    }

private:
    struct State {
        explicit State(Socket s, std::size_t cap) : socket(std::move(s)), capacity(cap) {}
        bool has_room() const noexcept { return pending.size() < capacity; }

        Socket socket;
        const std::size_t capacity;
        std::vector<char> pending;    // written, waiting for the next flush
        std::vector<char> in_flight;  // handed to the socket by the current flush
        bool flushing = false;
        boost::system::error_code error;  // the first failed flush's, kept
        // A writer that found the buffer full, resumed when the flush ends.
        boost::asio::any_completion_handler<void()> space_waiter;
        // Someone waiting for every byte to be sent (the teardown).
        boost::asio::any_completion_handler<void(boost::system::error_code)> drained_waiter;
    };

    template <class ConstBuffers, class Handler>
    static void complete_write(const std::shared_ptr<State>& state, const ConstBuffers& buffers, Handler handler) {
        std::size_t taken = 0;
        if (!state->error) {
            taken = take(*state, buffers);
            if (!state->flushing) start_flush(state);
        }
        boost::asio::post(state->socket.get_executor(), boost::asio::append(std::move(handler), state->error, taken));
    }

    template <class ConstBuffers, class Handler>
    static void write_direct(const std::shared_ptr<State>& state, const ConstBuffers& buffers, Handler handler) {
        state->flushing = true;
        boost::asio::async_write(
            state->socket, buffers,
            [state, handler = std::move(handler)](boost::system::error_code ec, std::size_t n) mutable {
                on_written_direct(state, ec);
                std::move(handler)(state->error, n);
            });
    }

    template <class ConstBuffers>
    static std::size_t take(State& state, const ConstBuffers& buffers) {
        std::size_t taken = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it) {
            boost::asio::const_buffer b = *it;
            const std::size_t room = state.capacity - state.pending.size();
            const std::size_t n = b.size() < room ? b.size() : room;
            const char* p = static_cast<const char*>(b.data());
            state.pending.insert(state.pending.end(), p, p + n);
            taken += n;
            if (n < b.size()) break;
        }
        return taken;
    }

    // Gives the buffers' memory back (assigning {} would keep it).
    static void release(State& state);
    static void start_flush(const std::shared_ptr<State>& state);
    static void on_flushed(const std::shared_ptr<State>& state, boost::system::error_code ec);
    static void on_written_direct(const std::shared_ptr<State>& state, boost::system::error_code ec);

    std::shared_ptr<State> state_;
};

// Beast tears the connection down after the closing handshake; the close
// frame written just before must reach the peer first.
template <class Handler>
void async_teardown(boost::beast::role_type role, BufferedStream& stream, Handler&& handler) {
    stream.async_wait_flushed([&socket = stream.next_layer(), role,
                               handler = std::forward<Handler>(handler)](boost::system::error_code ec) mutable {
        if (ec) {
            boost::asio::post(socket.get_executor(), boost::asio::append(std::move(handler), ec));
            return;
        }
        boost::beast::websocket::async_teardown(role, socket, std::move(handler));
    });
}

}  // namespace vortak::chat
