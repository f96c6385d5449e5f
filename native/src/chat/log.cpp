#include "chat/log.hpp"

#include <boost/json.hpp>

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace vortak {
namespace {

struct ConsoleStream {
    int fd;
    std::mutex lock;
};

ConsoleStream& standard_output() {
    static ConsoleStream s{STDOUT_FILENO, {}};
    return s;
}

ConsoleStream& standard_error() {
    static ConsoleStream s{STDERR_FILENO, {}};
    return s;
}

// The whole line in one write() under the stream's lock, so lines from
// different threads never interleave. A broken or closed stream loses the line
// and nothing else: logging must never fail the caller.
void write_line(ConsoleStream& stream, std::string_view prefix, std::string_view text) {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');

    std::lock_guard guard(stream.lock);
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t n = ::write(stream.fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

void log(const AppHandle& app, ConsoleStream& stream, std::string_view prefix, std::string_view level,
         std::string_view text) {
    write_line(stream, prefix, text);
    app.emit("server_log", server_log_payload(level, text));
}

}  // namespace

std::string server_log_payload(std::string_view level, std::string_view text) {
    return boost::json::serialize(boost::json::object{{"level", level}, {"message", text}});
}

void log_info(const AppHandle& app, std::string_view text) {
    log(app, standard_output(), "[INFO] ", "info", text);
}

void log_error(const AppHandle& app, std::string_view text) {
    log(app, standard_error(), "[ERROR] ", "error", text);
}

}  // namespace vortak
