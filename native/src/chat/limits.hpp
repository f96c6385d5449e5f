#pragma once
// What a peer can make the chat server hold, and for how long. The server
// listens on every IPv4 interface, so anyone on the LAN is a peer; each bound
// here keeps one peer from exhausting what every other peer needs.

#include <chrono>
#include <cstddef>

namespace vortak::chat {

// The largest message a client may send; larger ones end the connection.
inline constexpr std::size_t kMaxMessageBytes = 64u * 1024 * 1024;
// A connection waiting for its next message holds a read buffer of this size
// (most chat lines fit); a longer message is read on in larger steps.
inline constexpr std::size_t kFirstReadBytes = 512;
inline constexpr std::size_t kNextReadBytes = 64 * 1024;

struct ServerLimits {
    // From the accepted TCP connection to the completed WebSocket upgrade. A
    // browser on the LAN needs milliseconds; a connection that trickles its
    // headers (slowloris) must not hold a descriptor for longer.
    std::chrono::milliseconds handshake_timeout{std::chrono::seconds(5)};
    // From a message's first frame to its last: a peer that starts a large
    // message and stalls holds its partial message (up to kMaxMessageBytes) no
    // longer than this. 30 s carries the largest message at about 2 MB/s.
    std::chrono::milliseconds message_timeout{std::chrono::seconds(30)};
    // From the first close frame (sent or received) to the connection's end:
    // a peer that never answers, or never reads our answer, is dropped.
    std::chrono::milliseconds close_timeout{std::chrono::seconds(1)};
    // How long the accept loop rests when the process is out of descriptors,
    // instead of retrying at once (which burns a core and floods the log).
    std::chrono::milliseconds accept_pause{std::chrono::milliseconds(100)};

    // Connections at once from one peer address. A LAN behind one address
    // (a NAT router, a shared host) has one connection per person; 256 is far
    // above any office or household, and still keeps one host from holding
    // every descriptor.
    std::size_t connections_per_address = 256;

    // Every byte the server holds for peers, together: partial incoming
    // messages, the memory of parsing them and the outgoing frames in the
    // queues. Room for a few messages at the size limit at once (each needs
    // its read buffer, its parse and its relayed frame).
    std::size_t memory_budget = 512u * 1024 * 1024;
    // A connection whose peer does not read is closed once its queue holds
    // more than this many frames or bytes (each queued frame in full).
    std::size_t max_queued_frames = 8192;
    std::size_t max_queued_bytes = 2 * kMaxMessageBytes;

    // A greeted name longer than this (in characters) is refused: the chat
    // view shows names in narrow panels, and every relayed line carries the
    // name.
    std::size_t max_name_chars = 64;
};

}  // namespace vortak::chat
