#pragma once
// Figures about another process, read from /proc.

#include <sys/types.h>

#include <boost/system/result.hpp>

namespace vortak::bench {

/// CPU time the process has used so far, user plus system, all threads.
boost::system::result<double> cpu_seconds(pid_t pid);

/// Proportional set size of the whole process in bytes (smaps_rollup).
boost::system::result<long long> pss_bytes(pid_t pid);

/// CPU time this process has used so far, user plus system.
double own_cpu_seconds();

}  // namespace vortak::bench
