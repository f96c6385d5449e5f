#!/usr/bin/env bash
# End-to-end chat latency between two real programs (bench/app/chat-e2e.mjs)
# on a virtual display. Uses VORTAK_APP_BINARY when set (a build with WebKit
# automation allowed, see scripts/test-app.sh); otherwise builds the document
# and such a program in build/app-test first.
#   bash bench/app/chat-e2e.sh [--messages 200] [--gap 100] [--history 2000]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

if [[ -z ${VORTAK_APP_BINARY:-} ]]; then
  echo "== building the document and the program (build/app-test)"
  npm run build >/dev/null
  cmake -S native -B build/app-test -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVORTAK_AUTOMATION=ON -DVORTAK_BUILD_TESTS=OFF -DVORTAK_BUILD_BENCH=OFF >/dev/null
  cmake --build build/app-test --target vortak-7 -j2 >/dev/null
  export VORTAK_APP_BINARY="$root/build/app-test/src/main/vortak-7"
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

node bench/app/chat-e2e.mjs "$@"
