// The chat message parser on any text: it must never crash, and what it
// accepts must survive its own encoding unchanged.

#include "chat/protocol.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto message = vortak::chat::parse_ws_message(text);
    if (!message) return 0;
    const auto again = vortak::chat::parse_ws_message(vortak::chat::serialize(*message));
    if (!again || !(*again == *message)) std::abort();
    return 0;
}
