#!/usr/bin/env bash
# Runs every test of VORTAK-7 on a fresh Debian 12 machine: installs what the
# tests need, then the document's suites, the native suites (plain, ASan+UBSan,
# TSan), the real-window tests under a virtual display, and the Debian package
# (built, installed with apt-get, run, purged; needs root).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
npm ci --no-audit --no-fund

bash scripts/test-web.sh
bash scripts/test-native.sh
bash scripts/test-app.sh
bash scripts/test-package.sh
echo "All VORTAK-7 tests passed."
