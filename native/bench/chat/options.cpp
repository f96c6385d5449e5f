/*
 * Turns argv into Options. argv[1] names the mode, and the rest are "--key value" pairs applied
 * over the defaults in Options. Every number must be consumed whole by parse_number and pass its
 * range check. Problems come back as error text in the result instead of exceptions. The caller
 * prints usage_text with the error.
 */
#include "options.hpp"

#include <charconv>
#include <string_view>

namespace vortak::bench {

char const* const usage_text =
    "usage: vortak7-chat-bench fanout|idle --port N --server-pid PID [options]\n"
    "  --host ADDR          server address (loopback only), default 127.0.0.1\n"
    "fanout: one sender, the other clients receive every chat line\n"
    "  --clients N          connections, the first one sends (default 50)\n"
    "  --messages N         chat lines to send (default 20000)\n"
    "  --window N           lines in flight: sent but not yet at every receiver (default 32)\n"
    "  --text-bytes N       length of each line's text (default 64, at least 28)\n"
    "idle: named connections held open, server memory per connection\n"
    "  --connections N      connections to open and greet (default 5000)\n"
    "  --concurrency N      connections being set up at once (default 64)\n"
    "  --settle SECONDS     wait after the last greeting before reading memory (default 2)\n"
    "both:\n"
    "  --stall SECONDS      give up when no progress for this long (default 30)\n";

namespace {

// Accepts only a number that from_chars consumes entirely. "12x" stops at 'x' and is rejected.
// "70000" for the 16-bit port fails as out of range. "-1" for an unsigned type is rejected.
template <class Number>
bool parse_number(std::string_view text, Number& out) {
  auto const* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

}  // namespace

boost::system::result<Options, std::string> parse_options(int argc, char** argv) {
  // The mode must come first. Options are read only from argv[2] onward.
  if (argc < 2) return std::string("missing mode");
  Options options;
  std::string_view const mode = argv[1];
  if (mode == "fanout") options.mode = Mode::fanout;
  else if (mode == "idle") options.mode = Mode::idle;
  else return "unknown mode: " + std::string(mode);

  // Arguments are taken in pairs. A repeated key keeps its last value, and a key with nothing
  // after it is an error.
  for (int i = 2; i < argc; i += 2) {
    std::string_view const key = argv[i];
    if (i + 1 >= argc) return "missing value after " + std::string(key);
    std::string_view const value = argv[i + 1];
    bool ok = true;
    // The host is stored unchecked here. main rejects anything but an IPv4 loopback address.
    if (key == "--host") options.host = value;
    else if (key == "--port") ok = parse_number(value, options.port);
    else if (key == "--server-pid") ok = parse_number(value, options.server_pid);
    else if (key == "--clients") ok = parse_number(value, options.clients) && options.clients >= 2;
    else if (key == "--messages") ok = parse_number(value, options.messages) && options.messages >= 1;
    else if (key == "--window") ok = parse_number(value, options.window) && options.window >= 1;
    else if (key == "--text-bytes") ok = parse_number(value, options.text_bytes) && options.text_bytes >= 28;
    else if (key == "--connections") ok = parse_number(value, options.connections) && options.connections >= 1;
    else if (key == "--concurrency") ok = parse_number(value, options.concurrency) && options.concurrency >= 1;
    else if (key == "--settle") ok = parse_number(value, options.settle_seconds) && options.settle_seconds >= 0;
    else if (key == "--stall") ok = parse_number(value, options.stall_seconds) && options.stall_seconds > 0;
    else return "unknown option: " + std::string(key);
    // One message covers both a value that is not a number and one outside its range.
    if (!ok) return "bad value for " + std::string(key) + ": " + std::string(value);
  }
  // A port of 0, whether left at the default or given explicitly, counts as missing.
  if (options.port == 0) return std::string("--port is required");
  // Zero and negative pids are rejected alike.
  if (options.server_pid <= 0) return std::string("--server-pid is required");
  return options;
}

}  // namespace vortak::bench
