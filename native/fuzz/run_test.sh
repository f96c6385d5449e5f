#!/usr/bin/env bash
# Tests the fuzz runner: run.sh on a target with a known fault, from a scratch
# corpus one byte away from the crashing input, must fail and keep the input
# the fuzzer found. Run by scripts/test-native.sh after the fuzz preset is built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
mkdir -p "${work}/corpus/planted_crash_fuzz" "${work}/findings"
printf 'VK7?' >"${work}/corpus/planted_crash_fuzz/near-miss"

status=0
VORTAK_FUZZ_TARGETS=planted_crash_fuzz VORTAK_FUZZ_CORPUS="${work}/corpus" VORTAK_FUZZ_FINDINGS="${work}/findings" \
  bash "${here}/run.sh" 120 >"${work}/run.log" 2>&1 || status=$?

fail() {
  echo "fuzz runner test: $1; its output:" >&2
  cat "${work}/run.log" >&2
  exit 1
}
((status != 0)) || fail "run.sh passed although the fuzzer found a crash"
grep -q "Fuzz targets ran clean" "${work}/run.log" && fail "run.sh reported a clean run"
kept=$(sed -n 's/^fuzz: input kept: //p' "${work}/run.log")
[[ -n ${kept} && -f ${kept} ]] || fail "no crashing input was kept"
[[ ${kept} == "${work}/findings/planted_crash_fuzz-crash-"* ]] || fail "the kept input is not a crash in the findings folder: ${kept}"
[[ $(head -c 4 "${kept}") == 'VK7!' ]] || fail "the kept input is not the crashing one: $(od -c "${kept}" | head -2)"
echo "Fuzz runner fails on a crash and keeps its input (${kept##*/})."
