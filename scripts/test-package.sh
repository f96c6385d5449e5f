#!/usr/bin/env bash
# The Debian package's tests: builds it (scripts/build-package.sh, in
# build/package), then installs it on this machine with apt-get, checks it
# under a virtual display, and removes and purges it again. Needs root.
# Expects scripts/deps.sh and `npm ci` to have run (scripts/test.sh does both).
# However the tests end, the package does not stay installed.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== package: build"
deb=$(bash scripts/build-package.sh build/package | tail -n 1)
echo "built $deb ($(stat -c %s "$deb") bytes)"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  # dpkg's abbreviated status: the second letter n means nothing is on disk.
  if [[ $(dpkg-query -W -f='${db:Status-Abbrev}' vortak7 2>/dev/null) =~ ^.[^n] ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vortak7 >/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

echo "== package: install, run and remove on display $DISPLAY"
VORTAK_DEB="$deb" node --experimental-websocket --no-warnings --test --test-concurrency=1 e2e/package/
