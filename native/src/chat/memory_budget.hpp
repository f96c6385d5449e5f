#pragma once
// One memory budget shared by every connection of a server: a counter that
// refuses to go past its limit, and the shares that hold part of it.

#include <atomic>
#include <cstddef>
#include <memory>

namespace vortak::chat {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}

    // Takes `bytes` if they fit under the limit; false (and nothing taken)
    // otherwise. Any thread.
    bool try_take(std::size_t bytes) noexcept;
    void give(std::size_t bytes) noexcept;

    std::size_t used() const noexcept { return used_.load(std::memory_order_relaxed); }
    std::size_t limit() const noexcept { return limit_; }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

// A part of a budget held by one owner (a read buffer, a frame), given back
// when the share is resized down or destroyed.
class BudgetShare {
public:
    BudgetShare() = default;
    explicit BudgetShare(std::shared_ptr<MemoryBudget> budget) : budget_(std::move(budget)) {}
    BudgetShare(BudgetShare&& other) noexcept;
    BudgetShare& operator=(BudgetShare&& other) noexcept;
    ~BudgetShare();

    // Holds exactly `bytes` from now on; false when growing does not fit (the
    // share then holds what it held). A share without a budget always fits.
    bool resize(std::size_t bytes) noexcept;
    std::size_t held() const noexcept { return held_; }

private:
    std::shared_ptr<MemoryBudget> budget_;
    std::size_t held_ = 0;
};

}  // namespace vortak::chat
