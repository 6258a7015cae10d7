#!/usr/bin/env bash
# The window's figures, under a virtual X server (Xvfb, GL by Mesa's llvmpipe):
#   - start-up, process start to the first presented frame, of the game and of
#     a bare SDL2 program that presents one frame, and their ratio;
#   - CPU per frame drawing a full 800 x 480 stage of 200 sprites at 2x
#     through the GL path (Google Benchmark, er_window_bench);
#   - CPU while the game stands idle, per second and per 60 Hz frame;
#   - peak memory of the game next to the bare program.
# Not part of ./test. Usage: benchmarks/window_bench.sh [BUILD_DIR] (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
er_install "${ER_PACKAGES[@]}" time

build=${1:-build/release}
er_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
game="$build/app/escape-room"
bare="$build/benchmarks/window/er-bare-sdl"
stage="$build/benchmarks/window/er-window-stage"
runs=${ER_BENCH_RUNS:-5}

# One X server for every measurement, so its own start-up is counted nowhere.
displayfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$displayfile" 2>/dev/null &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"

# The game binary plays in a window once its window mode is wired; until then
# the backend alone (a still stage of 200 sprites) stands in for it.
subject=("$game")
if ! ER_BENCH_QUIT_AFTER_MS=1 "$game" >/dev/null 2>&1; then
  echo "note: $game has no window mode here; measuring the window backend with a still stage instead"
  subject=("$stage")
fi

# Milliseconds from exec to the first present, median of $runs.
startup_ms() {
  local samples=()
  for _ in $(seq "$runs"); do
    local t0 line
    t0=$(date +%s%N)
    line=$(ER_BENCH_FIRST_FRAME=1 ER_BENCH_QUIT_AFTER_MS=300 "$@" 2>/dev/null | grep -m1 '^first-frame ' || true)
    [ -n "$line" ] || { echo "error: $* presented no frame" >&2; exit 1; }
    samples+=("$(( (${line#first-frame } - t0) / 1000 ))")
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

# Peak resident memory in MiB.
peak_mib() {
  local f
  f=$(mktemp)
  ER_BENCH_QUIT_AFTER_MS=2000 /usr/bin/time -v -o "$f" "$@" >/dev/null 2>&1 || true
  awk -F: '/Maximum resident set size/ {printf "%.1f", $2/1024}' "$f"
  rm -f "$f"
}

# CPU milliseconds per second while the program stands still (after 2 s of start-up).
idle_cpu_ms_per_s() {
  local tck pid a b
  tck=$(getconf CLK_TCK)
  ER_BENCH_QUIT_AFTER_MS=8000 "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 4
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  wait "$pid" || true
  awk -v a="$a" -v b="$b" -v t="$tck" 'BEGIN {printf "%.1f", (b - a) * 1000 / t / 4}'
}

echo "== start-up to the first presented frame (median of $runs, Xvfb)"
g=$(startup_ms "${subject[@]}")
s=$(startup_ms "$bare")
echo "game        $g ms"
echo "bare SDL2   $s ms"
awk -v g="$g" -v s="$s" 'BEGIN {printf "ratio       %.2f\n", g / s}'

echo "== CPU per frame, 800 x 480 stage at 2x with 200 sprites (GL through llvmpipe)"
"$build/benchmarks/window/er_window_bench" --benchmark_min_time=2 2>/dev/null | grep -E '^(BM_|Benchmark|-)'
echo "-- the same with llvmpipe on one thread (its whole work, without spinning helpers)"
LP_NUM_THREADS=1 "$build/benchmarks/window/er_window_bench" --benchmark_min_time=2 \
  --benchmark_filter='BM_Draw' 2>/dev/null | grep -E '^BM_'

echo "== CPU while idle"
i=$(idle_cpu_ms_per_s "${subject[@]}")
echo "game        $i ms CPU per second"
awk -v i="$i" 'BEGIN {printf "            %.3f ms CPU per 60 Hz frame\n", i / 60}'

echo "== peak memory (maximum resident set)"
echo "game        $(peak_mib "${subject[@]}") MiB"
echo "bare SDL2   $(peak_mib "$bare") MiB"
