#pragma once
#include "options.hpp"

namespace vortak::bench {

/// One sender, the other clients receive every line: throughput, latency
/// and the server's CPU time. Prints the figures; returns the exit status.
int run_fanout(Options const& options);

}  // namespace vortak::bench
