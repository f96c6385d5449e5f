#!/usr/bin/env bash
# The document's tests: unit suite, type check, production build, then the
# browser tests in Debian's headless Chromium against dist/ served on loopback.
# Expects scripts/deps.sh and `npm ci` to have run (scripts/test.sh does both).
set -euo pipefail
cd "$(dirname "$0")/.."

has_script() {
  node -e 'process.exit(require("./package.json").scripts?.[process.argv[1]] ? 0 : 1)' "$1"
}

# The chat's hook tests talk to the real headless chat server; here they must
# run, so the server is built first and its absence is a failure. It comes from
# the plain tree that scripts/test-native.sh builds and tests next.
echo "== document: headless chat server for the chat tests"
(cd native && cmake --preset plain >/dev/null && cmake --build --preset plain --target vortak7-chatd -j "${VORTAK_BUILD_JOBS:-2}")
export VORTAK_CHATD="$PWD/build/${VORTAK_BUILD_PREFIX:-}plain/src/chatd/vortak7-chatd"
export VORTAK_REQUIRE_CHATD=1

echo "== document: unit tests"
npm test

if has_script typecheck; then
  echo "== document: type check"
  npm run typecheck
fi

if has_script lint; then
  echo "== document: lint"
  npm run lint
fi

# scripts/test.sh builds the document once, before every stage, and says so.
if [[ -z ${VORTAK_DOCUMENT_BUILT:-} ]]; then
  echo "== document: build"
  npm run build
fi

server_pid=""
server_log=$(mktemp)
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$server_log"
}
trap cleanup EXIT INT TERM

node e2e/browser/static-server.mjs dist >"$server_log" 2>&1 &
server_pid=$!
base_url=""
for _ in $(seq 1 100); do
  base_url=$(sed -n 's/^SERVING //p' "$server_log")
  [[ -n "$base_url" ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$server_log" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$base_url" ]] || { echo "static server did not start" >&2; cat "$server_log" >&2; exit 1; }
echo "== document: browser tests against $base_url"

# Each test file launches its own Chromium and closes it, also on failure; one
# file at a time keeps the two shared cores free for the rest of the machine.
BASE_URL="$base_url" node --test --test-concurrency=1 --test-timeout=180000 e2e/browser/ bench/document/
