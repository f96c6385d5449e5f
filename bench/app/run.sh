#!/usr/bin/env bash
# Desktop program benchmark: VORTAK-7 against Debian's WebKitGTK MiniBrowser
# and Debian's Chromium in app mode, all showing the same dist/ on the same
# virtual display. Prints, per subject, the time from process start to the
# document's first painted frame and the whole process tree's PSS 10 s after
# start (medians over the runs), and the stripped program's size.
#
#   bash bench/app/run.sh [runs]        (default 5 runs per subject)
#
# MiniBrowser and Chromium cannot use the program's own scheme, so they load
# dist/ from a static HTTP server on 127.0.0.1 (file:// does not work: the page
# refers to "/assets/..." from the origin's root and loads an ES module, which
# browsers refuse from file:// origins).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
runs=${1:-5}
settle_ms=10000
# The document's background colour: the first frame of the document paints
# most of its window in it (the boot screen), nothing before it does.
background=0a0e1a
min_pixels=300000

minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
[[ -x $minibrowser ]] || { echo "MiniBrowser not found at $minibrowser (Debian libwebkit2gtk-4.1-0)" >&2; exit 1; }
command -v chromium >/dev/null || { echo "chromium not installed (scripts/deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
echo "== building the document and the release program"
[[ -d node_modules ]] || npm ci --no-audit --no-fund
{
  npm run build &&
    cmake -S native -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVORTAK_BUILD_TESTS=OFF -DVORTAK_BUILD_BENCH=OFF &&
    cmake --build build/release --target vortak-7 -j2
} >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; rm -rf "$work"; exit 1; }

xvfb_pid=""
server_pid=""
cleanup() {
  local pid
  for pid in $server_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

strip -o "$work/vortak-7" build/release/src/main/vortak-7
binary_bytes=$(stat -c %s "$work/vortak-7")
program="$work/vortak-7"
g++ -std=c++20 -O2 -o "$work/measure" bench/app/measure.cpp -lX11

source scripts/lib/xvfb.sh
start_xvfb "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/dist" >"$work/http.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
url="http://127.0.0.1:$port/"

chromium_flags=(--user-data-dir="$work/home/chromium" --app="$url" --window-size=1600,900
  --window-position=160,90 --no-first-run --no-default-browser-check --disable-sync
  --disable-background-networking --disable-component-update --disable-domain-reliability
  --disable-breakpad --password-store=basic)
[[ $(id -u) -eq 0 ]] && chromium_flags+=(--no-sandbox)

# subject name -> command; every run starts with fresh profile directories.
run_subject() {
  local name=$1
  rm -rf "$work/home" && mkdir -p "$work/home"
  local env=(HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"
    XDG_CONFIG_HOME="$work/home/config")
  case $name in
    vortak-7) env "${env[@]}" "$work/measure" $background $min_pixels $settle_ms -- "$program" ;;
    # The same engine setting as the program: no GL compositing.
    minibrowser) env "${env[@]}" WEBKIT_DISABLE_COMPOSITING_MODE=1 \
      "$work/measure" $background $min_pixels $settle_ms -- "$minibrowser" "$url" ;;
    minibrowser-default) env "${env[@]}" \
      "$work/measure" $background $min_pixels $settle_ms -- "$minibrowser" "$url" ;;
    chromium) env "${env[@]}" "$work/measure" $background $min_pixels $settle_ms -- chromium "${chromium_flags[@]}" ;;
  esac 2>/dev/null
}

subjects=(vortak-7 minibrowser minibrowser-default chromium)
declare -A frames pss
echo "== $runs runs per subject, rounds interleaved; display $DISPLAY"
for ((i = 1; i <= runs; i++)); do
  for s in "${subjects[@]}"; do
    line=$(run_subject "$s" || true)
    echo "run $i $s: $line"
    f=$(sed -n 's/.*first_frame_ms=\(-\?[0-9]*\).*/\1/p' <<<"$line")
    p=$(sed -n 's/.*pss_kib=\([0-9]*\).*/\1/p' <<<"$line")
    frames[$s]+="${f:--1} "
    pss[$s]+="${p:-0} "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }

echo
printf '%-20s %18s %16s\n' subject "first frame (ms)" "PSS at 10 s (MiB)"
declare -A mf mp
for s in "${subjects[@]}"; do
  mf[$s]=$(median <<<"${frames[$s]}")
  mp[$s]=$(median <<<"${pss[$s]}")
  printf '%-20s %18s %16.1f\n' "$s" "${mf[$s]}" "$(awk -v k="${mp[$s]}" 'BEGIN {print k / 1024}')"
done
echo
awk -v a="${mf[vortak-7]}" -v b="${mf[minibrowser]}" 'BEGIN {printf "start-up vs MiniBrowser: %.2fx (goal <= 1.10x)\n", a / b}'
awk -v a="${mp[vortak-7]}" -v b="${mp[chromium]}" 'BEGIN {printf "PSS vs Chromium: %.2fx (goal <= 0.50x)\n", a / b}'
awk -v n="$binary_bytes" 'BEGIN {printf "stripped vortak-7: %d bytes = %.2f MB (goal < 5 MB)\n", n, n / 1e6}'
