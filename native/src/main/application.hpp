#pragma once
// Puts the desktop program together and runs it: its window until it closes,
// or one verb of its command line (see command_line.hpp).

namespace vortak {

// Exit status of a start-up failure.
inline constexpr int kStartupFailureStatus = 101;

// Returns the process's exit status; writes start-up failures to stderr.
// A later launch on the same store hands its command line to the program
// already running and returns that program's answer.
int run_application(int argc, char** argv);

}  // namespace vortak
