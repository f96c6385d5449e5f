#!/usr/bin/env bash
# The desktop program's real-window tests: builds the document and a test
# build of the program (WebKit automation allowed, nothing else differs),
# starts a virtual display with a window manager, and drives the program
# through WebKitWebDriver. Expects scripts/deps.sh and `npm ci` to have run
# (scripts/test.sh does both). Screenshots land in artifacts/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

echo "== desktop program: build"
npm run build
cmake -S native -B build/app-test -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORTAK_AUTOMATION=ON -DVORTAK_BUILD_TESTS=OFF -DVORTAK_BUILD_BENCH=OFF >/dev/null
cmake --build build/app-test --target vortak-7 -j2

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
export VORTAK_APP_BUILD_DIR="$root/build/app-test"
export VORTAK_APP_BINARY="$VORTAK_APP_BUILD_DIR/src/main/vortak-7"
export VORTAK_ARTIFACTS="$root/artifacts/app"

echo "== desktop program: real-window tests on display $DISPLAY"
# On a private session bus: the program registers its name there, one per
# store, and a second launch finds the first through it.
dbus-run-session -- node --experimental-websocket --no-warnings --test --test-concurrency=1 e2e/app/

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
