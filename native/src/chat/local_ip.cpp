/*
 * Walks the getifaddrs list and returns the first IPv4 address of an interface that is up and not
 * loopback, as dotted decimal text.
 */
#include "chat/local_ip.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

namespace vortak::chat {

std::optional<std::string> first_lan_ipv4() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    // The list is freed by this owner on every return path, including the early return inside the
    // loop.
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);

    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
        if ((ifa->ifa_flags & IFF_UP) == 0 || (ifa->ifa_flags & IFF_LOOPBACK) != 0) continue;
        // The cast holds because the family was checked to be AF_INET just above.
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
        // 127.0.0.0/8 is loopback even on an interface not flagged as such.
        if ((ntohl(sin->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        // A failed conversion skips to the next interface instead of giving up.
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) return std::string(text);
    }
    return std::nullopt;
}

}  // namespace vortak::chat
