#!/usr/bin/env bash
# Runs every test of VORTAK-7 on a fresh Debian 12 machine: installs what the
# tests need, then the document's suites, the native suites (plain, ASan+UBSan,
# TSan) and the real-window tests under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
npm ci --no-audit --no-fund

bash scripts/test-web.sh
bash scripts/test-native.sh
bash scripts/test-app.sh
echo "All VORTAK-7 tests passed."
