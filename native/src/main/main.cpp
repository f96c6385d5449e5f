// The desktop program VORTAK-7: one window showing the embedded document.

#include "main/application.hpp"

#include <cstdio>
#include <exception>

int main() {
    try {
        return vortak::run_application();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VORTAK-7: error while running the application: %s\n", e.what());
        return vortak::kStartupFailureStatus;
    }
}
