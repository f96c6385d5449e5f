#pragma once
// Puts the desktop program together and runs it until its window closes.

namespace vortak {

// Exit status of a start-up failure.
inline constexpr int kStartupFailureStatus = 101;

// Returns the process's exit status; writes start-up failures to stderr.
int run_application();

}  // namespace vortak
