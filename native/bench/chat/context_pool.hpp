#pragma once
// One single-threaded io_context per CPU that this process may run on, each
// driven by a thread pinned to its CPU: clients spread over the contexts
// never share a lock, and the driver uses every core it was given.

#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace vortak::bench {

class ContextPool {
public:
  /// One context per CPU in this process's affinity mask.
  ContextPool();
  ~ContextPool();
  ContextPool(ContextPool const&) = delete;
  ContextPool& operator=(ContextPool const&) = delete;

  std::size_t size() const { return contexts_.size(); }
  boost::asio::io_context& at(std::size_t index) { return *contexts_[index % contexts_.size()]; }
  std::vector<int> const& cpus() const { return cpus_; }

  /// Starts the threads; they run until stop().
  void start();
  /// Stops every context and joins the threads. Pending handlers are not run.
  void stop();

private:
  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<int> cpus_;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
  std::vector<Guard> guards_;
  std::vector<std::thread> threads_;
};

}  // namespace vortak::bench
