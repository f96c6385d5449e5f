/*
 * MemoryBudget counts the bytes in use against a fixed limit with a lock-free compare-and-swap
 * loop. A BudgetShare holds part of a budget and on resize takes or gives back only the difference
 * from what it holds. Destruction and move-assignment return whatever the share holds.
 */
#include "chat/memory_budget.hpp"

#include <utility>

namespace vortak::chat {

bool MemoryBudget::try_take(std::size_t bytes) noexcept {
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
        // Written so it cannot overflow: limit_ - bytes is only reached once bytes <= limit_. With
        // limit 512, used 500 and bytes 20, 500 > 492 refuses.
        if (bytes > limit_ || used > limit_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

void MemoryBudget::give(std::size_t bytes) noexcept {
    used_.fetch_sub(bytes, std::memory_order_relaxed);
}

BudgetShare::BudgetShare(BudgetShare&& other) noexcept
    : budget_(std::move(other.budget_)), held_(std::exchange(other.held_, 0)) {}

BudgetShare& BudgetShare::operator=(BudgetShare&& other) noexcept {
    if (this != &other) {
        // This share's own bytes are returned before it takes over the other's.
        resize(0);
        budget_ = std::move(other.budget_);
        held_ = std::exchange(other.held_, 0);
    }
    return *this;
}

BudgetShare::~BudgetShare() {
    resize(0);
}

bool BudgetShare::resize(std::size_t bytes) noexcept {
    // A share without a budget records the size and never refuses.
    if (!budget_) {
        held_ = bytes;
        return true;
    }
    if (bytes > held_) {
        // Growth takes only the difference: held 100 resized to 150 takes 50, and a refusal leaves
        // held_ at 100.
        if (!budget_->try_take(bytes - held_)) return false;
    } else {
        // Shrinking gives the difference back and cannot fail.
        budget_->give(held_ - bytes);
    }
    held_ = bytes;
    return true;
}

}  // namespace vortak::chat
