#!/usr/bin/env bash
# Where the start menu's memory goes: the game and the bare SDL2 program (and
# the window backend's still stage) under a virtual X server, each sampled
# every 10 ms until it quits, and the mappings of its largest resident set
# summed by what they are: each library's pages (its code, read only data and
# data together), the heap, anonymous memory (thread arenas, stacks, the GL
# driver's copies of textures), the X image the frames are shown through.
# Prints, largest difference first, what each program holds of each.
#
#   benchmarks/memory_map.sh [BUILD_DIR]     (default build/release)
#
# Not part of ./test; benchmarks/figures.sh gives the figure itself.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
er_install "${ER_PACKAGES[@]}"

build=${1:-build/release}
er_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

work=$(mktemp -d)
displayfile="$work/display"
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"

# sample OUT PROGRAM: OUT gets "KiB what" lines for the program's largest resident set.
sample() {
  local out=$1 pid best=0 rss
  shift
  ER_BENCH_FRAMES=1 ER_BENCH_QUIT_AFTER_MS=3000 "$@" >/dev/null 2>&1 &
  pid=$!
  while cat "/proc/$pid/smaps" >"$work/now" 2>/dev/null && [ -s "$work/now" ]; do
    rss=$(awk '/^Rss:/ {s += $2} END {print s + 0}' "$work/now")
    if [ "$rss" -gt "$best" ]; then
      best=$rss
      cp "$work/now" "$work/best"
    fi
    sleep 0.01
  done
  wait "$pid" || true
  [ "$best" -gt 0 ] || { echo "error: $1 showed no memory to sample" >&2; exit 1; }
  awk '/^[0-9a-f]+-[0-9a-f]+ / {
         what = $6
         if (what == "") what = "anonymous"
         else if (what ~ /^\/SYSV/) what = "shared memory (the X image)"
         else if (what !~ /^\[/) { sub(/.*\//, "", what); sub(/\.so[.0-9]*$/, ".so", what) }
         next
       }
       /^Rss:/ { kib[what] += $2 }
       END { for (w in kib) if (kib[w] > 0) print kib[w], w }' "$work/best" >"$out"
}

sample "$work/bare" "$build/benchmarks/window/er-bare-sdl"
sample "$work/stage" "$build/benchmarks/window/er-window-stage"
sample "$work/game" "$build/app/escape-room"

# Largest difference from the bare program first; the total last.
awk '
  FNR == 1 { file++ }
  { w = $0; sub(/^[0-9]+ /, "", w); kib[w, file] = $1; names[w] = 1; total[file] += $1 }
  END {
    for (w in names) {
      d = kib[w, 3] - kib[w, 1]
      if (d >= 64 || d <= -64 || kib[w, 3] >= 1024) printf "%d\t%s\t%.1f\t%.1f\t%.1f\t%+.1f\n", d, w, kib[w, 1] / 1024, kib[w, 2] / 1024, kib[w, 3] / 1024, d / 1024
    }
    printf "%d\t%s\t%.1f\t%.1f\t%.1f\t%+.1f\n", -1e9, "all", total[1] / 1024, total[2] / 1024, total[3] / 1024, (total[3] - total[1]) / 1024
  }' "$work/bare" "$work/stage" "$work/game" |
  sort -t "$(printf '\t')" -k1,1nr |
  awk -F '\t' 'BEGIN { printf "%-34s %8s %8s %8s %9s\n", "MiB, at each one'\''s peak", "bare", "stage", "game", "game-bare" }
               { printf "%-34s %8s %8s %8s %9s\n", $2, $3, $4, $5, $6 }'
