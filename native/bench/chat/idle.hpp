#pragma once
#include "options.hpp"

namespace vortak::bench {

/// Many greeted connections held open: the server's memory per connection.
/// Prints the figures; returns the exit status.
int run_idle(Options const& options);

}  // namespace vortak::bench
