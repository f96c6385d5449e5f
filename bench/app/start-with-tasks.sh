#!/usr/bin/env bash
# The desktop program's start with a large list in its store: the time from
# process start until the window shows the first task cards, with N tasks
# (default 100,000) in the store, beside the start over an empty store.
#
#   bash bench/app/start-with-tasks.sh [runs] [tasks]     (default 5 runs, 100000 tasks)
#
# The store is filled once through the program's own command line
# (`vortak-7 import FILE`, timed too) from a generated export file; every run
# starts the Release program on it on a virtual display. A card is drawn in
# the card colour (#121826, --card); the empty store's settled window shows
# some of it too (panels), so "cards drawn" is the first screen capture with
# clearly more of it than the empty store's window ever shows.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
count=${2:-100000}
card=121826
settle_ms=20000
# About four cards' worth of pixels over the empty window's own.
margin=40000

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building the document and the release program"
[[ -d node_modules ]] || npm ci --no-audit --no-fund
{
  npm run build &&
    cmake -S native -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVORTAK_BUILD_TESTS=OFF -DVORTAK_BUILD_BENCH=OFF &&
    cmake --build build/release --target vortak-7 -j2
} >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
program="$PWD/build/release/src/main/vortak-7"
g++ -std=c++20 -O2 -o "$work/measure" bench/app/measure.cpp -lX11

echo "== an export file of $count tasks"
node --input-type=module -e "
  import { writeFileSync } from 'node:fs'
  import { generateTasks } from './bench/document/generate-tasks.mjs'
  const tasks = generateTasks($count)
  writeFileSync('$work/tasks.json', JSON.stringify({ tasks, customTags: [], customColumns: [], exportedAt: new Date().toISOString() }, null, 2))
"
echo "   $(stat -c %s "$work/tasks.json") bytes"

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# home NAME: a fresh home; the store of "full" is filled once and copied.
home_env() {
  local home="$work/home-$1"
  echo HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
}
fresh_home() {
  rm -rf "$work/home-$1" && mkdir -p "$work/home-$1/data"
  if [[ $1 == full ]]; then cp -a "$work/filled/." "$work/home-full/data/"; fi
}

echo "== filling the store through the command line"
mkdir -p "$work/filled-home"
start=$(date +%s%N)
env HOME="$work/filled-home" XDG_DATA_HOME="$work/filled" "$program" import "$work/tasks.json"
echo "   import: $(((($(date +%s%N) - start)) / 1000000)) ms; store $(du -sk "$work/filled/vortak7" | cut -f1) KiB"

# One start with the session bus of its own (the program registers its id there).
measure() {
  local name=$1 threshold=$2
  fresh_home "$name"
  env $(home_env "$name") dbus-run-session -- "$work/measure" $card "$threshold" $settle_ms -- "$program" 2>/dev/null
}

echo "== the empty store's settled window: how much of the card colour it shows"
line=$(measure empty 1000000000 || true)
empty_pixels=$(sed -n 's/.*settled_pixels=\([0-9]*\).*/\1/p' <<<"$line")
threshold=$((empty_pixels + margin))
echo "   $empty_pixels pixels; cards count as drawn from $threshold"

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }
declare -A times
echo "== $runs runs each, interleaved; display $DISPLAY"
for ((i = 1; i <= runs; i++)); do
  # The empty store: until its window is drawn (most of its card colour shown).
  line=$(measure empty $((empty_pixels * 9 / 10)) || true)
  echo "run $i empty: $line"
  times[empty]+="$(sed -n 's/.*first_frame_ms=\(-\?[0-9]*\).*/\1/p' <<<"$line") "
  line=$(measure full $threshold || true)
  echo "run $i $count tasks: $line"
  times[full]+="$(sed -n 's/.*first_frame_ms=\(-\?[0-9]*\).*/\1/p' <<<"$line") "
done
echo
echo "start to the window drawn, empty store:     $(median <<<"${times[empty]}") ms (median of $runs)"
echo "start to the first cards, $count tasks: $(median <<<"${times[full]}") ms (median of $runs)"
