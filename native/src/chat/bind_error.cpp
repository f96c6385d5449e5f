/*
 * Maps a failed listen's error code to Russian text. It tests specific Asio errors and portable
 * errc conditions in order, falling back to the system's own message.
 */
#include "chat/bind_error.hpp"

#include <boost/asio/error.hpp>

#include <system_error>

namespace vortak::chat {

namespace {

std::string reason(const boost::system::error_code& ec, std::uint16_t port) {
    namespace error = boost::asio::error;
    const std::string p = std::to_string(port);
    if (ec == error::address_in_use) return "порт " + p + " уже занят другой программой";
    // EACCES and EPERM both count as a permission problem. Port 80 gets the administrator hint,
    // while port 8080 gets only the plain text.
    if (ec == error::access_denied || ec == std::errc::operation_not_permitted) {
        if (port < 1024) return "нет прав открыть порт " + p + " (порты ниже 1024 открывает только администратор)";
        return "нет прав открыть порт " + p;
    }
    if (ec == std::errc::address_not_available) return "адрес 0.0.0.0 недоступен на этом компьютере";
    // Running out of descriptors is reported the same way whether the limit is the process's or
    // the whole system's.
    if (ec == error::no_descriptors || ec == std::errc::too_many_files_open_in_system)
        return "системе не хватает дескрипторов для нового подключения";
    if (ec == error::no_buffer_space || ec == error::no_memory) return "системе не хватает памяти";
    // An aborted operation is reported as the server stopped before it had started.
    if (ec == error::operation_aborted) return "сервер остановлен, не успев запуститься";
    return "системная ошибка (" + ec.message() + ")";
}

}  // namespace

std::string bind_failure_text(const boost::system::error_code& ec, std::uint16_t port) {
    // Every text starts with the same prefix, so the page and the log show it as a start failure.
    return "Ошибка запуска сервера: " + reason(ec, port);
}

}  // namespace vortak::chat
