#pragma once
// The driver's command line.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include <boost/system/result.hpp>

namespace vortak::bench {

enum class Mode { fanout, idle };

struct Options {
  Mode mode = Mode::fanout;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  pid_t server_pid = 0;
  // fanout
  int clients = 50;
  int messages = 20'000;
  int window = 32;      // messages sent but not yet delivered to every receiver
  int text_bytes = 64;  // length of the chat line's "text"
  // idle
  int connections = 5'000;
  int concurrency = 64;  // connections between connect and their user list
  double settle_seconds = 2.0;
  // both
  double stall_seconds = 30.0;  // give up when nothing moves for this long
};

/// Parses `argv`; the error text explains what is wrong.
boost::system::result<Options, std::string> parse_options(int argc, char** argv);

extern char const* const usage_text;

}  // namespace vortak::bench
