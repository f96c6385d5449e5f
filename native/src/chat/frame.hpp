#pragma once
// One encoded outgoing message, shared by every queue it is sent from and
// charged to the server's memory budget until the last queue lets go of it.

#include "chat/memory_budget.hpp"

#include <memory>
#include <string>

namespace vortak::chat {

struct EncodedFrame {
    std::string text;
    BudgetShare charge;
};

using Frame = std::shared_ptr<const EncodedFrame>;

}  // namespace vortak::chat
