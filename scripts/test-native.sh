#!/usr/bin/env bash
# The native suites without a window: a plain build, then AddressSanitizer with
# UndefinedBehaviorSanitizer, then ThreadSanitizer, each in its own build
# directory under build/. The desktop shell is left out here (it needs
# WebKitGTK and a display; scripts/test-app.sh covers it).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${VORTAK_BUILD_JOBS:-2}"

# configure_build_test DIR [cmake options...]
configure_build_test() {
  local dir="$1"
  shift
  echo "== native tests: ${dir}"
  cmake -S native -B "${dir}" -G Ninja -DVORTAK_BUILD_SHELL=OFF "$@"
  cmake --build "${dir}" -j "${jobs}"
  (cd "${dir}" && ctest --output-on-failure --timeout 600)
}

configure_build_test build/native-test -DCMAKE_BUILD_TYPE=RelWithDebInfo

sanitizer_flags="-O1 -g -fno-omit-frame-pointer"

ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
configure_build_test build/native-asan -DCMAKE_BUILD_TYPE=Debug -DVORTAK_BUILD_BENCH=OFF \
  "-DCMAKE_C_FLAGS=${sanitizer_flags} -fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  "-DCMAKE_CXX_FLAGS=${sanitizer_flags} -fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"

# Asio's reference counts (for instance of the strand that an any_io_executor
# holds) drop with a release decrement followed by a stand-alone acquire fence,
# which ThreadSanitizer does not model (GCC says so with -Wtsan): it reports the
# final delete as a race. Without std::atomic, Asio counts with GCC's atomic
# built-ins, which ThreadSanitizer understands, so no race report is hidden.
tsan_flags="${sanitizer_flags} -fsanitize=thread -DBOOST_ASIO_DISABLE_STD_ATOMIC"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
configure_build_test build/native-tsan -DCMAKE_BUILD_TYPE=Debug -DVORTAK_BUILD_BENCH=OFF \
  "-DCMAKE_C_FLAGS=${tsan_flags}" \
  "-DCMAKE_CXX_FLAGS=${tsan_flags}" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"

echo "Native tests passed (plain, ASan+UBSan, TSan)."
