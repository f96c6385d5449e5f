#pragma once
// Why the chat server could not listen, in the words the user reads: the
// start_server answer shows it in the settings view and the log keeps it.

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <string>

namespace vortak::chat {

// "Ошибка запуска сервера: " and what went wrong with `port`: the common
// cases in plain Russian, anything else with the system's own text.
std::string bind_failure_text(const boost::system::error_code& ec, std::uint16_t port);

}  // namespace vortak::chat
