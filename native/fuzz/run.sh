#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 20) under ASan+UBSan, after
# replaying its seed corpus. Inputs the fuzzer finds go to a scratch
# directory, not into the tree. A crash, a timeout or an out-of-memory input
# fails the run; the input that caused it is kept in artifacts/fuzz/ (or
# VORTAK_FUZZ_FINDINGS) and its path printed.
#
#   bash native/fuzz/run.sh            # the short run of the test command
#   bash native/fuzz/run.sh 1800       # a longer run: half an hour per target
#
# VORTAK_FUZZ_TARGETS (names, space-separated) and VORTAK_FUZZ_CORPUS (a
# folder with one corpus folder per target) choose other targets and seeds;
# native/fuzz/run_test.sh uses them to plant a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(pwd)

seconds="${1:-20}"
jobs="${VORTAK_BUILD_JOBS:-2}"
build="../build/${VORTAK_BUILD_PREFIX:-}fuzz"
read -r -a targets <<<"${VORTAK_FUZZ_TARGETS:-protocol_fuzz session_fuzz arguments_fuzz request_path_fuzz}"
corpus_root="${VORTAK_FUZZ_CORPUS:-${native}/fuzz/corpus}"
findings="${VORTAK_FUZZ_FINDINGS:-${native}/../artifacts/fuzz}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${jobs}" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "${findings}"
findings=$(realpath "${findings}")

scratch="$(mktemp -d)"
trap 'rm -rf "${scratch}"' EXIT

# fuzz TARGET LOG ARGS...: runs the target with its output in LOG, shows the
# summary lines, and on failure the end of the log (the sanitizer's report)
# and the inputs kept. Returns the target's own exit status.
fuzz() {
  local target=$1 log=$2 status=0
  shift 2
  "${build}/fuzz/${target}" -artifact_prefix="${findings}/${target}-" "$@" >"${log}" 2>&1 || status=$?
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|INFO: seed corpus|==[0-9]+==ERROR|SUMMARY)" "${log}" || :
  if ((status != 0)); then
    echo "fuzz: ${target} failed (exit status ${status}); the end of its output:" >&2
    tail -n 40 "${log}" >&2
    local kept
    for kept in "${findings}/${target}-"*; do
      [[ -e ${kept} ]] && echo "fuzz: input kept: ${kept}" >&2
    done
  fi
  return "${status}"
}

for target in "${targets[@]}"; do
  echo "== fuzz: ${target} (${seconds} s)"
  corpus="${corpus_root}/${target}"
  new_inputs="${scratch}/${target}"
  mkdir -p "${new_inputs}"
  fuzz "${target}" "${scratch}/${target}-replay.log" -runs=0 "${corpus}"
  fuzz "${target}" "${scratch}/${target}.log" -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "${new_inputs}" "${corpus}"
done
echo "Fuzz targets ran clean."
