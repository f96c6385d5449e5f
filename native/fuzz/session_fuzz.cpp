// A chat connection fed whatever a peer could send after a valid upgrade
// request: the greeting, chat lines, other messages, control frames and raw
// bytes, through an in-memory stream (a socket pair) into a real session of a
// real hub. It must never crash, and every connection must leave the hub.
//
// Input: records of [kind][length, 2 bytes big-endian][payload]. The kind's
// low bits choose text, binary, continuation, close, ping, pong or raw bytes
// (written as they are); its high bit is the frame's FIN flag.

#include "chat/hub.hpp"
#include "chat/server_state.hpp"
#include "chat/session.hpp"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using namespace vortak;

constexpr std::string_view kUpgrade =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

class NoServer final : public RunningServer {
public:
    void stop(std::function<void()> released) override { released(); }
    std::size_t connection_count() const override { return 0; }
    std::size_t released_count() const override { return 0; }
};

struct World {
    World() {
        // The log's console lines would drown the fuzzer's own output.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
        chat::ServerLimits limits;
        limits.handshake_timeout = 1s;
        limits.message_timeout = 1s;
        limits.close_timeout = 200ms;
        limits.memory_budget = 64u * 1024 * 1024;
        state = make_server_state({}, limits);
        const ServerId id = *state->begin_start(true);
        hub = std::make_shared<chat::Hub>(id, state, AppHandle{});
        state->end_start(id, 0, std::make_shared<NoServer>());
    }
    asio::thread_pool pool{2};
    std::shared_ptr<SharedServerState> state;
    std::shared_ptr<chat::Hub> hub;
};

World& world() {
    static World w;
    return w;
}

void append_frame(std::string& wire, bool fin, unsigned opcode, std::string_view payload) {
    wire += static_cast<char>((fin ? 0x80u : 0u) | opcode);
    const std::size_t n = payload.size();
    if (n < 126) {
        wire += static_cast<char>(0x80u | n);
    } else {
        wire += static_cast<char>(0x80u | 126u);
        wire += static_cast<char>((n >> 8) & 0xFF);
        wire += static_cast<char>(n & 0xFF);
    }
    const unsigned char mask[4] = {0x37, 0xFA, 0x21, 0x3D};
    wire.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < n; ++i) wire += static_cast<char>(payload[i] ^ mask[i % 4]);
}

std::string wire_from(const std::uint8_t* data, std::size_t size) {
    static constexpr unsigned kOpcodes[] = {0x1, 0x2, 0x0, 0x8, 0x9, 0xA};
    std::string wire(kUpgrade);
    std::size_t at = 0;
    while (at + 3 <= size) {
        const unsigned kind = data[at];
        std::size_t length = static_cast<std::size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        if (length > size - at) length = size - at;
        const std::string_view payload(reinterpret_cast<const char*>(data + at), length);
        at += length;
        const unsigned choice = kind & 0x7F;
        if (choice % 7 == 6)
            wire.append(payload);
        else
            append_frame(wire, (kind & 0x80) != 0, kOpcodes[choice % 7], payload);
    }
    return wire;
}

// Writes everything (reading and dropping what the session answers, so it
// never blocks on us), then ends our side and reads until the session ends.
void talk(int fd, std::string_view wire) {
    char sink[16 * 1024];
    bool shut = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (wire.empty() && !shut) {
            ::shutdown(fd, SHUT_WR);
            shut = true;
        }
        pollfd p{fd, static_cast<short>(POLLIN | (wire.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;  // the session ended
        }
        if (!wire.empty() && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(fd, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                wire.remove_prefix(static_cast<std::size_t>(n));
            else if (errno != EAGAIN && errno != EINTR)
                wire = {};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& w = world();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();

    asio::ip::tcp::socket server_end(asio::make_strand(w.pool));
    server_end.assign(asio::ip::tcp::v4(), fds[0]);
    auto session = chat::make_session(std::move(server_end), w.hub);
    if (w.hub->join(session, asio::ip::address_v4::loopback()) != chat::JoinOutcome::joined) std::abort();
    session->run();
    session.reset();

    talk(fds[1], wire_from(data, size));
    ::close(fds[1]);

    // Every connection leaves the hub and the roster, whatever it was sent.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (w.hub->member_count() != 0 || !w.state->user_names().empty()) {
        if (std::chrono::steady_clock::now() > deadline) std::abort();
        std::this_thread::sleep_for(100us);
    }
    return 0;
}
