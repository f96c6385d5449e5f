#pragma once
// This machine's address on the LAN, for the settings view to show.

#include <optional>
#include <string>

namespace vortak::chat {

// The first IPv4 address of an interface that is up and not loopback, in
// dotted decimal; nullopt when there is none or the list cannot be read.
std::optional<std::string> first_lan_ipv4();

}  // namespace vortak::chat
