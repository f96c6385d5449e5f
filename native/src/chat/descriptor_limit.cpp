/*
 * Lifts the soft open-descriptor limit to the hard one when it is lower and readable.
 */
#include "chat/descriptor_limit.hpp"

#include <sys/resource.h>

namespace vortak::chat {

void raise_descriptor_limit() noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace vortak::chat
