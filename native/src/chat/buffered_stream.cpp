#include "chat/buffered_stream.hpp"

#include <boost/asio/write.hpp>

namespace vortak::chat {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

template <class Vector>
void free_memory(Vector& v) {
    Vector().swap(v);
}

}  // namespace

void BufferedStream::release(State& state) {
    free_memory(state.pending);
    free_memory(state.in_flight);
}

BufferedStream::BufferedStream(Socket socket, std::size_t capacity)
    : state_(std::make_shared<State>(std::move(socket), capacity)) {}

void BufferedStream::close(error_code& ec) {
    state_->socket.close(ec);
}

void BufferedStream::start_flush(const std::shared_ptr<State>& state) {
    state->flushing = true;
    std::swap(state->pending, state->in_flight);
    asio::async_write(state->socket, asio::buffer(state->in_flight),
                      [state](error_code ec, std::size_t) { on_flushed(state, ec); });
}

void BufferedStream::on_flushed(const std::shared_ptr<State>& state, error_code ec) {
    state->flushing = false;
    state->in_flight.clear();
    if (ec) {
        if (!state->error) state->error = ec;
        // Nothing more will be sent: unsent bytes and their memory go.
        release(*state);
    } else if (!state->pending.empty()) {
        start_flush(state);
    }
    if (state->space_waiter) {
        // Resumes the writer that found the buffer full; it fills the buffer
        // just emptied, and its bytes go in the next flush.
        auto waiter = std::move(state->space_waiter);
        std::move(waiter)();
    }
    if (state->flushing) return;
    // Everything went out: an idle connection keeps no buffer.
    release(*state);
    if (state->drained_waiter) {
        auto waiter = std::move(state->drained_waiter);
        std::move(waiter)(state->error);
    }
}

// Nothing else was written meanwhile: the caller waited for this write.
void BufferedStream::on_written_direct(const std::shared_ptr<State>& state, error_code ec) {
    state->flushing = false;
    if (ec && !state->error) state->error = ec;
    if (state->drained_waiter) {
        auto waiter = std::move(state->drained_waiter);
        std::move(waiter)(state->error);
    }
}

}  // namespace vortak::chat
