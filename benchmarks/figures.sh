#!/usr/bin/env bash
# The speed and weight figures, each beside its baseline measured in the same
# run: the game in a window under a virtual X server (Xvfb, GL by Mesa's
# llvmpipe) next to a bare SDL2 program that presents one frame, and the
# browser build in headless Chromium on loopback next to a bare page that
# draws one WebGL frame from a tiny wasm module.
#
#   benchmarks/figures.sh [--window-only | --web-only]     (ER_BENCH_RUNS=5 by default)
#
# Not part of ./test; it takes about two minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
what=${1:-all}
case "$what" in all|--window-only|--web-only) ;; *) echo "usage: benchmarks/figures.sh [--window-only | --web-only]" >&2; exit 64 ;; esac
runs=${ER_BENCH_RUNS:-5}
build=build/release
er_install "${ER_PACKAGES[@]}" time
er_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
game="$build/app/escape-room"
bare="$build/benchmarks/window/er-bare-sdl"

row() { printf '%-44s %-30s %-34s %s\n' "$1" "$2" "$3" "$4"; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2] + a[NR/2+1]) / 2}'; }

window_figures() {
  local displayfile xvfb
  displayfile=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$displayfile" 2>/dev/null &
  xvfb=$!
  trap 'kill '"$xvfb"' 2>/dev/null || true; rm -f '"$displayfile" RETURN
  for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
  [ -s "$displayfile" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$displayfile")"
  local log
  log=$(mktemp)

  # Start: exec to the frame that shows the start menu whole, i.e. the first
  # frame as large as the one the menu rests on (a frame of the backdrop alone
  # does not count), against the bare program's first present.
  local g=() b=()
  for _ in $(seq "$runs"); do
    local t0
    t0=$(date +%s%N)
    ER_BENCH_FRAMES=1 ER_BENCH_QUIT_AFTER_MS=2500 "$game" >"$log" 2>/dev/null || true
    g+=("$(awk -v t0="$t0" '$1 == "frame" {t[NR] = $2; n[NR] = $4; last = $4}
      END {for (i = 1; i <= NR; ++i) if (i in n && n[i] == last) {printf "%.1f", (t[i] - t0) / 1e6; exit}}' "$log")")
    t0=$(date +%s%N)
    local line
    line=$(ER_BENCH_FIRST_FRAME=1 "$bare" 2>/dev/null | grep -m1 '^first-frame ')
    b+=("$(awk -v t0="$t0" -v t="${line#first-frame }" 'BEGIN {printf "%.1f", (t - t0) / 1e6}')")
  done
  local gs bs
  gs=$(printf '%s\n' "${g[@]}" | median)
  bs=$(printf '%s\n' "${b[@]}" | median)

  # Peak memory on the start menu and the atlas pages its frame draws from.
  local f pages peak barepeak
  f=$(mktemp)
  ER_BENCH_FRAMES=1 ER_BENCH_QUIT_AFTER_MS=3000 /usr/bin/time -v -o "$f" "$game" >"$log" 2>/dev/null || true
  peak=$(awk -F: '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$f")
  pages=$(awk '$1 == "frame" {b = $5} END {printf "%.1f", b / 1048576}' "$log")
  ER_BENCH_QUIT_AFTER_MS=3000 /usr/bin/time -v -o "$f" "$bare" >/dev/null 2>&1 || true
  barepeak=$(awk -F: '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$f")
  # The window backend alone, drawing a still stage from one 4 MiB atlas: what
  # drawing with GL costs beyond the bare program (with Mesa's llvmpipe, its
  # shader compiler).
  ER_BENCH_QUIT_AFTER_MS=3000 /usr/bin/time -v -o "$f" "$build/benchmarks/window/er-window-stage" >/dev/null 2>&1 || true
  stagepeak=$(awk -F: '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$f")
  rm -f "$f"

  # Idle: redraws and CPU over 20 s, on the start menu and in the room left
  # untouched (entered by taps, as a player does), and the longest frame from
  # the tap that enters the room on (the taps come 1.5 s and 4 s after the
  # game starts, which is about its first frame).
  idle() {  # idle LOG [TAPS]: prints "redraws/min cpu-s/min longest-ms"
    local out=$1 taps=${2:-} pid tck a c t1
    tck=$(getconf CLK_TCK)
    ER_BENCH_TAPS="$taps" ER_BENCH_FRAMES=1 ER_BENCH_QUIT_AFTER_MS=32000 "$game" >"$out" 2>/dev/null &
    pid=$!
    sleep 12
    t1=$(date +%s%N)
    a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 20
    c=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$a")
    wait "$pid" || true
    awk -v t1="$t1" -v a="$a" -v c="$c" -v tck="$tck" '
      $1 == "frame" && !f0 { f0 = $2 }
      $1 == "frame" { if ($2 >= t1 && $2 < t1 + 20e9) ++n; if ($2 > f0 + 3.9e9 && $3 > m) m = $3 }
      END { printf "%d %.2f %.0f", n * 3, (c - a) / tck * 3, m }' "$out"
  }
  local menu room
  menu=$(idle "$log")
  room=$(idle "$log" "1500@gameAll.playbtn,4000@gameAll.skipbtn")
  rm -f "$log"

  local r
  r=$(awk -v g="$gs" -v s="$bs" 'BEGIN {printf "%.2f", g / s}')
  read -r mr mc _ <<<"$menu"
  read -r rr rc rl <<<"$room"
  row "Room untouched: redraws / CPU per minute" "$rr / $rc s" "start menu: $mr / $mc s" "goal 0 / ≈ 0 (the clock's 60)"
  row "Native start to the start menu drawn" "$gs ms (${r}× bare)" "bare SDL2: $bs ms" "goal ≤ 1.5×"
  row "Longest frame, into the room and after" "$rl ms" "" "goal ≤ 50 ms"
  row "Peak memory on the start menu" "$peak MiB" "bare $barepeak MiB + 2 × $pages MiB pages" \
    "goal ≤ $(awk -v b="$barepeak" -v p="$pages" 'BEGIN {printf "%.1f", b + 2 * p}') MiB"
  row "  the window backend alone, a still stage" "$stagepeak MiB" "" ""
}

web_figures() {
  unset DISPLAY  # the window half's X server is gone; Chromium runs headless
  scripts/web.sh --build-only >/dev/null
  er_install chromium
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  local site=build/web/site
  # What a first visit fetches before the start menu shows, and over the whole
  # visit (the sounds and pages that come in the background), gzipped as a server would send them.
  weigh() {  # weigh SCALE -> "before whole" in bytes
    node -e '
      const m = JSON.parse(require("fs").readFileSync(process.argv[1] + "/files.json"));
      const first = [...m.code, ...m.assets, ...(m.scales[process.argv[2]] || [])].map((e) => e.path);
      const later = [...(m.sounds || []), ...((m.later || {})[process.argv[2]] || [])].map((e) => e.path);
      console.log(["index.html", "loader.js", "files.json", ...first].join("\n"));
      console.log("--");
      console.log(later.join("\n"));' "$site" "$1" |
      (cd "$site" && awk 'BEGIN {p = 1} $0 == "--" {p = 2; next} NF {
          cmd = "gzip -9 -c \"" $0 "\" | wc -c"; cmd | getline n; close(cmd); s[p] += n }
        END {printf "%d %d", s[1], s[1] + s[2]}')
  }
  local w1 w2
  w1=$(weigh 1)
  w2=$(weigh 2)
  mb() { awk -v b="$1" 'BEGIN {printf "%.2f MB", b / 1e6}'; }

  # The bare page: one WebGL 1 clear from a tiny wasm module.
  local bare=build/web/figures
  benchmarks/bare_page/build.sh "$bare"

  local log server url out
  log=$(mktemp)
  node scripts/serve.mjs --port 0 build/web >"$log" 2>&1 &
  server=$!
  trap 'kill '"$server"' 2>/dev/null || true; rm -f '"$log" RETURN
  for _ in $(seq 100); do grep -q '^serving' "$log" && break; sleep 0.05; done
  url=$(sed -n 's/^serving .* at \(http:[^ ]*\)$/\1/p' "$log")
  [ -n "$url" ] || { cat "$log" >&2; exit 1; }
  out=$(node benchmarks/web/start_menu.mjs "$runs" "${url}site/" "${url}figures/")
  local gm bm reqs
  gm=$(awk '$1 == "game" {print $2}' <<<"$out")
  bm=$(awk '$1 == "bare" {print $2}' <<<"$out")
  reqs=$(awk '$1 == "requests" {print $2}' <<<"$out")
  read -r b1 t1 <<<"$w1"
  read -r b2 t2 <<<"$w2"
  row "Browser first visit at 2×, gzip" "$(mb "$b2") before the menu" "whole visit $(mb "$t2")" "goal ≤ 3 MB"
  row "Browser first visit at 1×, gzip" "$(mb "$b1") before the menu" "whole visit $(mb "$t1")" "goal ≤ 2 MB"
  row "Browser: navigation to the start menu drawn" \
    "$gm ms ($(awk -v g="$gm" -v b="$bm" 'BEGIN {printf "%.1f", g / b}')× bare)" "bare page: $bm ms" \
    "goal ≤ 3× ($reqs requests before it)"
}

row "Figure (median of $runs where timed)" "The game" "Baseline, same run" "Goal"
[ "$what" = --web-only ] || window_figures
[ "$what" = --window-only ] || web_figures
