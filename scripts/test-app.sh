#!/usr/bin/env bash
# The desktop program's real-window tests: builds the document and the
# program in the asan tree (native/CMakePresets.json, build preset "app-asan":
# WebKit automation allowed, AddressSanitizer and UndefinedBehaviorSanitizer;
# scripts/test-native.sh has built it already in a full run), starts
# a virtual display with a window manager, and drives the program through
# WebKitWebDriver. Every launch writes its sanitizer reports to its own folder
# (e2e/app/lib/harness.mjs); any report fails the test that launched it, and
# the run. Expects scripts/deps.sh and `npm ci` to have run (scripts/test.sh
# does both). Screenshots and reports land in artifacts/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

echo "== desktop program: build"
# scripts/test.sh builds the document once, before every stage, and says so.
[[ -n ${VORTAK_DOCUMENT_BUILT:-} ]] || npm run build
(cd native && cmake --preset asan >/dev/null && cmake --build --preset app-asan -j "${VORTAK_BUILD_JOBS:-2}")

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  local pid
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"

# A window manager: without one, minimise and maximise do nothing.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

mkdir -p "$work/runtime" artifacts/app
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export VORTAK_APP_BUILD_DIR="$root/build/${VORTAK_BUILD_PREFIX:-}asan"
export VORTAK_APP_BINARY="$VORTAK_APP_BUILD_DIR/src/main/vortak-7"
export VORTAK_ARTIFACTS="$root/artifacts/app"
# ASan and UBSan errors end the program with a report (a crash too: SEGV and
# abort are reported). LeakSanitizer stays off for the desktop program: GTK,
# GLib and WebKit keep caches and singletons alive until exit by design, and
# their reports would bury the program's own; the native suites of the same
# tree check leaks in all of the program's own services.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:handle_abort=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
rm -rf "$VORTAK_ARTIFACTS/sanitizer"

echo "== desktop program: real-window tests on display $DISPLAY"
# On a private session bus: the program registers its name there, one per
# store, and a second launch finds the first through it.
dbus-run-session -- node --experimental-websocket --no-warnings --test --test-concurrency=1 e2e/app/

# Every report the program's sanitizers wrote, also of a launch whose test
# did not close it, fails the run: the log_path files, and UBSan's lines in a
# launch's stderr.
reports=$({
  find "$VORTAK_ARTIFACTS/sanitizer" -type f -name 'report*' -size +0
  grep -rlE '^==[0-9]+==ERROR: |: runtime error: |^SUMMARY: [A-Za-z]+Sanitizer' --include=stderr "$VORTAK_ARTIFACTS/sanitizer"
} 2>/dev/null || true)
if [[ -n $reports ]]; then
  echo "Sanitizer reports of the desktop program:" >&2
  for r in $reports; do
    echo "--- $r" >&2
    head -c 6000 "$r" >&2
  done
  exit 1
fi

# The tests end what they start; anything of theirs still running (a driver,
# the program, a web process) after a grace period is a fault.
leftovers() {
  local f pid
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}
    pid=${pid%/environ}
    grep -qs "VORTAK_APP_BINARY=" "$f" || continue
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) =~ ^(WebKit|vortak-7) ]] && echo "$pid"
  done
  return 0
}
for _ in $(seq 50); do
  [[ -z $(leftovers) ]] && break
  sleep 0.1
done
left=$(leftovers)
if [[ -n $left ]]; then
  echo "Processes left behind by the real-window tests:" >&2
  ps -o pid,ppid,etime,args -p "${left//$'\n'/,}" >&2 || true
  kill -9 $left 2>/dev/null || true
  exit 1
fi
