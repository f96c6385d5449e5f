#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 20) under ASan+UBSan, after
# replaying its seed corpus. Inputs the fuzzer finds go to a scratch
# directory, not into the tree; a crash leaves its input in build/fuzz-findings/.
#
#   bash native/fuzz/run.sh            # the short run of the test command
#   bash native/fuzz/run.sh 1800       # a longer run: half an hour per target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
jobs="${VORTAK_BUILD_JOBS:-2}"
build=../build/native-fuzz
findings=../build/fuzz-findings

cmake --preset fuzz
cmake --build --preset fuzz -j "${jobs}" --target protocol_fuzz session_fuzz arguments_fuzz request_path_fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "${findings}"
for target in protocol_fuzz session_fuzz arguments_fuzz request_path_fuzz; do
  echo "== fuzz: ${target} (${seconds} s)"
  scratch="$(mktemp -d)"
  trap 'rm -rf "${scratch}"' EXIT
  "${build}/fuzz/${target}" -runs=0 "fuzz/corpus/${target}"
  "${build}/fuzz/${target}" -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="${findings}/${target}-" -print_final_stats=1 \
    "${scratch}" "fuzz/corpus/${target}" 2>&1 | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|INFO: seed corpus|==[0-9]+==ERROR|SUMMARY)" || true
  test "${PIPESTATUS[0]}" -eq 0
  rm -rf "${scratch}"
  trap - EXIT
done
echo "Fuzz targets ran clean."
