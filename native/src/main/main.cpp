// The desktop program VORTAK-7: one window showing the embedded document,
// and the command line on its store.

#include "main/application.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        return vortak::run_application(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VORTAK-7: error while running the application: %s\n", e.what());
        return vortak::kStartupFailureStatus;
    }
}
