#!/usr/bin/env bash
# Debian package figures: the package's size, its installed size, and the time
# from `apt-get install ./vortak7_….deb` to the first painted frame of the
# installed program started right after (apt-get's time plus the program's
# start to its first frame, measured as bench/app/run.sh does: most of the
# window painted in the document's background colour). Installs and purges
# the package on this machine once per run; needs root.
#
#   bash bench/package/run.sh [runs]     (default 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}

# dpkg's abbreviated status: the second letter n means nothing is on disk.
on_disk() { [[ $(dpkg-query -W -f='${db:Status-Abbrev}' vortak7 2>/dev/null) =~ ^.[^n] ]]; }
if on_disk; then
  echo "vortak7 is installed already; remove it first" >&2
  exit 1
fi

echo "== building the package"
deb=$(bash scripts/build-package.sh build/package 2>/dev/null | tail -n 1)

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if on_disk; then DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vortak7 >/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

g++ -std=c++20 -O2 -o "$work/measure" bench/app/measure.cpp -lX11
source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

now_ms() { date +%s%3N; }
installs=() frames=() totals=()
for ((i = 1; i <= runs; i++)); do
  rm -rf "$work/home" && mkdir -p "$work/home"
  t0=$(now_ms)
  (cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")" >/dev/null)
  t1=$(now_ms)
  line=$(HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache" \
    XDG_CONFIG_HOME="$work/home/config" "$work/measure" 0a0e1a 300000 2000 -- /usr/bin/vortak-7 2>/dev/null)
  frame=$(sed -n 's/.*first_frame_ms=\(-\?[0-9]*\).*/\1/p' <<<"$line")
  installed_kib=$(dpkg-query -W -f='${Installed-Size}' vortak7)
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vortak7 >/dev/null
  echo "run $i: apt-get install $((t1 - t0)) ms, start to first frame ${frame} ms"
  installs+=($((t1 - t0))) frames+=("$frame") totals+=($((t1 - t0 + frame)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
echo
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "installed size: ${installed_kib} KiB (Installed-Size)"
echo "apt-get install: $(median "${installs[@]}") ms (median of $runs)"
echo "start to first painted frame: $(median "${frames[@]}") ms (median of $runs)"
echo "apt-get install to first painted frame: $(median "${totals[@]}") ms (median of $runs)"
