#!/usr/bin/env bash
# The native suites without a window: the C++ format and the layering of the
# sources, then a plain build, AddressSanitizer with UndefinedBehaviorSanitizer,
# ThreadSanitizer, and the libFuzzer targets, each in its own tree of
# native/CMakePresets.json (build/plain, build/asan, build/tsan, build/fuzz;
# warnings are errors in the first three). The asan tree also builds the
# desktop program (it embeds the document: dist/ must be there), which
# scripts/test-app.sh then drives in a real window.
#
# The TSan preset defines BOOST_ASIO_DISABLE_STD_ATOMIC: Asio's reference counts
# (for instance of the strand that an any_io_executor holds) drop with a
# release decrement followed by a stand-alone acquire fence, which
# ThreadSanitizer does not model (GCC says so with -Wtsan): it reports the final
# delete as a race. Without std::atomic, Asio counts with GCC's atomic
# built-ins, which ThreadSanitizer understands, so no race report is hidden.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${VORTAK_BUILD_JOBS:-2}"

echo "== native: format and layers"
bash scripts/check-format.sh
bash scripts/check-layers.sh

[[ -n ${VORTAK_DOCUMENT_BUILT:-} ]] || npm run build

cd native
for preset in plain asan tsan; do
  echo "== native tests: ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "${jobs}"
  ctest --preset "${preset}"
done

# The libFuzzer targets (clang 14, ASan+UBSan): each replays its seed corpus,
# then fuzzes for a short fixed time (VORTAK_FUZZ_SECONDS, default 20). First
# the runner itself: a crash the fuzzer finds must fail it.
echo "== native: fuzz runner"
cmake --preset fuzz >/dev/null
bash fuzz/run_test.sh
bash fuzz/run.sh "${VORTAK_FUZZ_SECONDS:-20}"

echo "Native tests passed (format, layers, plain, ASan+UBSan, TSan, fuzz targets)."
