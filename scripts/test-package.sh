#!/usr/bin/env bash
# The Debian package's tests: builds it (scripts/build-package.sh, in
# build/package), checks it against Debian's rules (lintian, hardening,
# copyright: e2e/package/policy.test.mjs), then installs it on this machine
# with apt-get, checks it under a virtual display, and removes and purges it
# again. Needs root.
# Expects scripts/deps.sh and `npm ci` to have run (scripts/test.sh does both).
# However the tests end, the package does not stay installed.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg's abbreviated status: the second letter n means nothing is on disk.
on_disk() { [[ $(dpkg-query -W -f='${db:Status-Abbrev}' vortak7 2>/dev/null) =~ ^.[^n] ]]; }
if on_disk; then
  echo "vortak7 is installed on this machine; the test installs and purges it: remove it first" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if on_disk; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vortak7 >/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== package: build"
# The build's output is shown only when it fails; its last line is the path.
if ! bash scripts/build-package.sh >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
deb=$(tail -n 1 "$work/build.log")
echo "built $deb ($(stat -c %s "$deb") bytes)"

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

echo "== package: install, run and remove on display $DISPLAY"
VORTAK_DEB="$deb" node --experimental-websocket --no-warnings --test --test-concurrency=1 e2e/package/
