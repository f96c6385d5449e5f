#!/usr/bin/env bash
# Runs every test of VORTAK-7 on a fresh Debian 12 machine: installs what the
# tests need, builds the document once, then the document's suites, the native
# suites (format, layers, plain, ASan+UBSan, TSan, fuzz), the real-window tests
# under a virtual display (an ASan+UBSan build of the program), and the Debian
# package (built, checked with lintian, installed with apt-get, run, purged;
# needs root). Each native flavour is one tree of native/CMakePresets.json,
# built once per run. Prints each stage's time at the end, also on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_times=()
stage_results=()
run_start=$SECONDS

print_stages() {
  local i
  echo
  echo "Stage times:"
  for i in "${!stage_names[@]}"; do
    printf '  %-28s %4d:%02d  %s\n' "${stage_names[i]}" $((stage_times[i] / 60)) $((stage_times[i] % 60)) "${stage_results[i]}"
  done
  printf '  %-28s %4d:%02d\n' "total" $(((SECONDS - run_start) / 60)) $(((SECONDS - run_start) % 60))
}
trap print_stages EXIT

# stage NAME COMMAND...: runs the command, recording its time and whether it passed.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  stage_names+=("$name")
  stage_times+=($((SECONDS - start)))
  stage_results+=("$([[ $status -eq 0 ]] && echo passed || echo "FAILED ($status)")")
  return "$status"
}

stage "Debian packages" bash scripts/deps.sh
stage "npm packages" npm ci --no-audit --no-fund
echo "== document: build"
stage "document build" npm run build
export VORTAK_DOCUMENT_BUILT=1

stage "document tests" bash scripts/test-web.sh
stage "native tests" bash scripts/test-native.sh
stage "real-window tests" bash scripts/test-app.sh
stage "package tests" bash scripts/test-package.sh
echo "All VORTAK-7 tests passed."
