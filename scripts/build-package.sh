#!/usr/bin/env bash
# Builds the Debian package of VORTAK-7 from a clean clone: installs what the
# build needs, builds the document and a release build of both programs, and
# packs them with CPack. The package lands in the build directory
# (default build/package); its path is the last line printed.
#
#   bash scripts/build-package.sh [BUILD_DIR]
#   sudo apt-get install ./build/package/vortak7_1.0.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/package}
jobs=${VORTAK_BUILD_JOBS:-2}

bash scripts/deps.sh
[[ -d node_modules ]] || npm ci --no-audit --no-fund
npm run build

cmake -S native -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORTAK_BUILD_TESTS=OFF -DVORTAK_BUILD_BENCH=OFF -DVORTAK_AUTOMATION=OFF -DVORTAK_DEV_SERVER=OFF
cmake --build "$build_dir" -j "$jobs"

rm -f "$build_dir"/vortak7_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/vortak7_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no vortak7_*.deb in $build_dir" >&2; exit 1; }
realpath "${debs[0]}"
