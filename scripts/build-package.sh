#!/usr/bin/env bash
# Builds the Debian package of VORTAK-7 from a clean clone: installs what the
# build needs, builds the document and a release build of both programs with
# Debian's hardening flags (dpkg-buildflags with hardening=+all: stack
# protector, _FORTIFY_SOURCE, PIE, full RELRO with BIND_NOW), and packs them
# with CPack. The package lands in the build directory (default build/package,
# the tree of the "package" preset); its path is the last line printed.
#
#   bash scripts/build-package.sh [BUILD_DIR]
#   sudo apt-get install ./build/package/vortak7_1.0.0_amd64.deb
#
# scripts/test.sh sets VORTAK_DOCUMENT_BUILT when it has built the document.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${1:-build/${VORTAK_BUILD_PREFIX:-}package}")
jobs=${VORTAK_BUILD_JOBS:-2}

bash scripts/deps.sh
[[ -d node_modules ]] || npm ci --no-audit --no-fund
[[ -n ${VORTAK_DOCUMENT_BUILT:-} ]] || npm run build

# CMake reads no CPPFLAGS: the preprocessor's flags go in front of each
# language's own. Given on every configure, so a tree made before follows them.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cppflags=$(flags CPPFLAGS)
(cd native && cmake --preset package -B "$build_dir" \
  -DCMAKE_C_FLAGS="$cppflags $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null)
cmake --build "$build_dir" -j "$jobs"

rm -f "$build_dir"/vortak7_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/vortak7_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no vortak7_*.deb in $build_dir" >&2; exit 1; }
realpath "${debs[0]}"
