#!/usr/bin/env bash
# Builds the document and the desktop program on a fresh Debian 12 machine and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
npm ci --no-audit --no-fund
npm run build
# The "release" tree of native/CMakePresets.json: build/release.
(cd native && cmake --preset release >/dev/null && cmake --build --preset release --target vortak-7 vortak7-chatd)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "VORTAK-7 is built (build/release/src/main/vortak-7), but there is no display to open its window on." >&2
  echo "On a machine without a screen, start it on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1920x1080x24' build/release/src/main/vortak-7" >&2
  exit 1
fi
exec build/release/src/main/vortak-7
