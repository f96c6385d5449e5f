#include "context_pool.hpp"

#include <pthread.h>
#include <sched.h>

namespace vortak::bench {

ContextPool::ContextPool() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) cpus_.push_back(cpu);
    }
  }
  if (cpus_.empty()) cpus_.push_back(-1);  // unknown: one unpinned context
  for (std::size_t i = 0; i < cpus_.size(); ++i) {
    // Concurrency hint 1: each context is only ever run by its one thread,
    // so Asio can leave out its internal locking.
    contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
  }
}

ContextPool::~ContextPool() {
  stop();
}

void ContextPool::start() {
  for (std::size_t i = 0; i < contexts_.size(); ++i) {
    guards_.push_back(boost::asio::make_work_guard(*contexts_[i]));
    threads_.emplace_back([this, i] {
      if (cpus_[i] >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpus_[i], &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      }
      contexts_[i]->run();
    });
  }
}

void ContextPool::stop() {
  guards_.clear();
  for (auto& context : contexts_) context->stop();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace vortak::bench
