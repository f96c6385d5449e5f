#!/usr/bin/env bash
# The native suites without a window: a plain build, then AddressSanitizer with
# UndefinedBehaviorSanitizer, then ThreadSanitizer, each in its own build
# directory under build/ (native/CMakePresets.json: plain, asan, tsan; warnings
# are errors in all three). The desktop shell is left out here (it needs
# WebKitGTK and a display; scripts/test-app.sh covers it).
#
# The TSan preset defines BOOST_ASIO_DISABLE_STD_ATOMIC: Asio's reference counts
# (for instance of the strand that an any_io_executor holds) drop with a
# release decrement followed by a stand-alone acquire fence, which
# ThreadSanitizer does not model (GCC says so with -Wtsan): it reports the final
# delete as a race. Without std::atomic, Asio counts with GCC's atomic
# built-ins, which ThreadSanitizer understands, so no race report is hidden.
set -euo pipefail
cd "$(dirname "$0")/../native"

jobs="${VORTAK_BUILD_JOBS:-2}"

for preset in plain asan tsan; do
  echo "== native tests: ${preset}"
  cmake --preset "${preset}"
  cmake --build --preset "${preset}" -j "${jobs}"
  ctest --preset "${preset}"
done

# The libFuzzer targets (clang 14, ASan+UBSan): each replays its seed corpus,
# then fuzzes for a short fixed time (VORTAK_FUZZ_SECONDS, default 20).
bash fuzz/run.sh "${VORTAK_FUZZ_SECONDS:-20}"

echo "Native tests passed (plain, ASan+UBSan, TSan, fuzz targets)."
