#!/usr/bin/env bash
# Chat server benchmark: builds the native Release tree and the Node reference
# server, drives each server with vortak7-chat-bench over loopback (server
# pinned to CPU 0, driver to CPU 1, a fresh server for every run) and prints
# both servers' figures with their ratios against the goals.
#
#   bash native/bench/run.sh            # both servers
#   bash native/bench/run.sh ours       # only vortak7-chatd
#   bash native/bench/run.sh reference  # only the Node server
#
# Driver options can be passed through the environment, e.g.
#   BENCH_FANOUT_ARGS="--window 8" BENCH_IDLE_ARGS="--connections 2000"
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$repo/build/bench"
logs="$build/logs"
reference="$repo/native/bench/reference"
port=${BENCH_PORT:-18765}
servers=${1:-both}
case "$servers" in
  both) servers="ours reference" ;;
  ours | reference) ;;
  *) echo "usage: $0 [ours|reference|both]" >&2; exit 2 ;;
esac

server_cpu=0
driver_cpu=1
# On a machine shared with other work, the server and the driver get
# precedence over it, so the figures say more about them (root only;
# BENCH_NICE=0 turns it off).
niceness=${BENCH_NICE:--10}
prio=()
if ((niceness != 0)) && [[ $(nice -n "$niceness" nice 2>/dev/null) == "$niceness" ]]; then prio=(nice -n "$niceness"); fi
if (($(nproc) < 2)); then
  echo "warning: one CPU only; server and driver share it, the figures mean little" >&2
  driver_cpu=0
fi

echo "== building (Release) in $build"
cmake -S "$repo/native" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORTAK_BUILD_SHELL=OFF -DVORTAK_BUILD_TESTS=OFF >/dev/null
targets=(vortak7-chat-bench)
if [[ $servers == *ours* ]]; then targets+=(vortak7-chatd); fi
cmake --build "$build" -j2 --target "${targets[@]}"
bench="$build/bench/vortak7-chat-bench"
chatd=""
if [[ $servers == *ours* ]]; then
  chatd=$(find "$build/src" -type f -name vortak7-chatd -perm -u+x | head -n1)
  [[ -n $chatd ]] || { echo "vortak7-chatd was not built" >&2; exit 1; }
fi
if [[ $servers == *reference* ]]; then
  echo "== npm ci in native/bench/reference"
  npm ci --prefix "$reference" --no-audit --no-fund --loglevel=error
fi
mkdir -p "$logs"

server_pid=""
stop_server() {
  if [[ -n $server_pid ]]; then
    # SIGKILL: the server's own shutdown (and the leave traffic of thousands
    # of clients) is not part of what is measured.
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT

# True when something listens on TCP port $1 (IPv4 or IPv6, any address).
listening() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v port=":$hex" '$2 ~ port"$" && $4 == "0A" { found = 1 } END { exit !found }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

next_port() {
  port=$((port + 1))
  while listening "$port"; do port=$((port + 1)); done
}

start_server() {  # kind log
  next_port
  case "$1" in
    ours) "${prio[@]}" taskset -c "$server_cpu" "$chatd" --port "$port" >"$2" 2>&1 & ;;
    reference) "${prio[@]}" taskset -c "$server_cpu" node "$reference/server.mjs" --port "$port" >"$2" 2>&1 & ;;
  esac
  server_pid=$!
  for _ in $(seq 200); do
    listening "$port" && break
    kill -0 "$server_pid" 2>/dev/null || { echo "the $1 server exited; its log:" >&2; cat "$2" >&2; exit 1; }
    sleep 0.05
  done
  listening "$port" || { echo "the $1 server does not listen on $port" >&2; exit 1; }
  sleep 0.5  # let the fresh process finish starting up before it is measured
}

declare -A result
run_mode() {  # kind mode: one run, its RESULT pairs into result[kind.key]
  local kind=$1 mode=$2 extra=() out="$logs/$1-$2.out"
  if [[ $mode == fanout ]]; then read -ra extra <<<"${BENCH_FANOUT_ARGS:-}"; else read -ra extra <<<"${BENCH_IDLE_ARGS:-}"; fi
  echo "== $kind server, $mode (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  start_server "$kind" "$logs/$kind-$mode.server.log"
  "${prio[@]}" taskset -c "$driver_cpu" "$bench" "$mode" --port "$port" --server-pid "$server_pid" "${extra[@]}" | tee "$out"
  local status=${PIPESTATUS[0]}
  stop_server
  ((status == 0)) || { echo "the driver failed against the $kind server (log: $logs/$kind-$mode.server.log)" >&2; exit 1; }
  local pair
  for pair in $(grep '^RESULT ' "$out" | cut -d' ' -f3-); do
    result[$kind.${pair%%=*}]=${pair#*=}
  done
}

# The machine may be shared: each mode runs several times, each run against a
# fresh server; a figure is the median over the runs (which neither a
# disturbed run nor a lucky one moves), printed with the lowest and highest
# run so a reader can tell a change from noise.
repeat=${BENCH_REPEAT:-5}
declare -A runs
run_repeated() {  # kind mode
  local kind=$1 mode=$2 run key
  for ((run = 1; run <= repeat; run++)); do
    run_mode "$kind" "$mode"
    for key in "${!result[@]}"; do
      if [[ $key == "$kind".* ]]; then runs[$key]+="${result[$key]} "; fi
      unset "result[$key]"
    done
  done
}

# median, lowest and highest of the runs of one figure, as "median min max"
spread() {
  tr ' ' '\n' <<<"${runs[$1]:-}" | grep . | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "- - -"; else print v[int((NR + 1) / 2)], v[1], v[NR] }'
}

echo "== priority: ${prio[*]:-normal}"
echo "== machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), kernel $(uname -r)"
if [[ $servers == *reference* ]]; then echo "== reference: node $(node --version), ws $(node -p "require('$reference/node_modules/ws/package.json').version")"; fi
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for kind in $servers; do
  run_repeated "$kind" fanout
  run_repeated "$kind" idle
  busy=$(spread "$kind.driver_busy" | cut -d' ' -f1)
  if awk -v busy="$busy" 'BEGIN { exit !(busy != "-" && busy > 0.9) }'; then
    echo "warning: the driver was busy $busy of its time against the $kind server: it may have been the bottleneck" >&2
  fi
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# metric key, label, goal as "ge N" or "le N" on ours/reference, or "-"
rows=(
  "deliveries_per_s|fan-out deliveries/s|ge 3"
  "p50_us|fan-out p50 latency (us)|-"
  "p99_us|fan-out p99 latency (us)|le 0.13"
  "server_cpu_s|fan-out server CPU (s)|-"
  "deliveries_per_cpu_s|fan-out deliveries per server CPU s|-"
  "bytes_per_connection|idle memory per connection (bytes)|le 0.35"
  "join_s|idle: time to join all connections (s)|le 1"
)
echo
printf '%-40s %12s %21s %12s %21s %7s %8s %4s\n' metric ours "ours min-max" reference "reference min-max" ratio goal met
for row in "${rows[@]}"; do
  IFS='|' read -r key label goal <<<"$row"
  read -r ours ours_min ours_max <<<"$(spread "ours.$key")"
  read -r ref ref_min ref_max <<<"$(spread "reference.$key")"
  awk -v label="$label" -v ours="$ours" -v ref="$ref" -v goal="$goal" \
    -v ours_range="$ours_min-$ours_max" -v ref_range="$ref_min-$ref_max" 'BEGIN {
    ratio = "-"; goal_text = "-"; met = "-"
    if (ours != "-" && ref != "-" && ref + 0 != 0) {
      r = ours / ref; ratio = sprintf("%.2f", r)
      split(goal, g, " ")
      if (g[1] == "ge") { goal_text = sprintf(">= %.2f", g[2]); met = (r >= g[2]) ? "yes" : "NO" }
      if (g[1] == "le") { goal_text = sprintf("<= %.2f", g[2]); met = (r <= g[2]) ? "yes" : "NO" }
    }
    if (ours == "-") ours_range = "-"
    if (ref == "-") ref_range = "-"
    printf "%-40s %12s %21s %12s %21s %7s %8s %4s\n", label, ours, ours_range, ref, ref_range, ratio, goal_text, met
  }'
done
echo "(ratio = ours / reference, of the medians; each mode: median, lowest and highest of $repeat runs;"
echo " load average $load_start at the start, $load_end at the end; driver output and server logs in $logs)"
