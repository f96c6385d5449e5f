#include "proc_stats.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace vortak::bench {
namespace {

boost::system::error_code last_error() {
  return {errno ? errno : EIO, boost::system::system_category()};
}

}  // namespace

boost::system::result<double> cpu_seconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return last_error();
  // The command name sits in parentheses and may itself hold blanks or
  // parentheses, so the fields are counted from the last ')'.
  auto const close = line.rfind(')');
  if (close == std::string::npos) return boost::system::error_code(EPROTO, boost::system::system_category());
  std::istringstream fields(line.substr(close + 2));
  // Fields from "state" (3rd) on; utime and stime are the 14th and 15th.
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  unsigned long long utime = 0, stime = 0;
  if (!(fields >> utime >> stime)) return boost::system::error_code(EPROTO, boost::system::system_category());
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

boost::system::result<long long> pss_bytes(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
  if (!file) return last_error();
  std::string key;
  long long kib = 0;
  std::string unit;
  while (file >> key) {
    if (key == "Pss:") {
      if (file >> kib >> unit) return kib * 1024;
      break;
    }
    file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return boost::system::error_code(EPROTO, boost::system::system_category());
}

double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval const& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace vortak::bench
