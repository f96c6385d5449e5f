// vortak7-chat-bench: load driver for the chat server. It plays many chat
// clients over loopback and prints throughput, latency and memory figures of
// the server whose process id it is given.

#include <sys/resource.h>

#include <cstdio>

#include <boost/asio/ip/address.hpp>

#include "fanout.hpp"
#include "idle.hpp"
#include "options.hpp"

namespace {

/// Thousands of sockets need more descriptors than the usual soft limit.
void raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vortak::bench;
  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "vortak7-chat-bench: %s\n%s", options.error().c_str(), usage_text);
    return 2;
  }
  boost::system::error_code ec;
  auto const address = boost::asio::ip::make_address(options->host, ec);
  if (ec || !address.is_v4() || !address.is_loopback()) {
    std::fprintf(stderr, "vortak7-chat-bench: --host must be an IPv4 loopback address (127.0.0.0/8)\n");
    return 2;
  }
  raise_descriptor_limit();
  if (options->mode == Mode::idle) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < static_cast<rlim_t>(options->connections) + 64) {
      std::fprintf(stderr, "vortak7-chat-bench: %d connections need more descriptors than the limit of %llu\n",
                   options->connections, static_cast<unsigned long long>(limit.rlim_cur));
      return 2;
    }
  }
  return options->mode == Mode::fanout ? run_fanout(*options) : run_idle(*options);
}
