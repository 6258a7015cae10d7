#!/usr/bin/env bash
# Figures of the browser build: the served files' sizes gzipped, and the time
# from navigation to the first drawn frame in headless Chromium on loopback:
# a first visit with the service worker and with it blocked, a later visit
# started from what the worker kept, and a bare page that draws one WebGL
# frame from a tiny wasm module, in the same run.
#   scripts/web_figures.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
runs=${1:-5}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/web_figures.sh [RUNS]" >&2; exit 64; }

scripts/web.sh --build-only >/dev/null
er_install chromium
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

site=build/web/site
gz() { gzip -9 -c "$1" | wc -c; }
sum_gz() { local t=0 f; for f in "$@"; do t=$((t + $(gz "$f"))); done; echo "$t"; }
sum_raw() { local t=0 f; for f in "$@"; do t=$((t + $(stat -c %s "$f"))); done; echo "$t"; }
kib() { awk -v b="$1" 'BEGIN { printf "%8.1f KiB", b / 1024 }'; }
row() { printf '  %-42s %s  gzipped %s\n' "$1" "$(kib "$2")" "$(kib "$3")"; }

mapfile -t assets < <(find "$site/assets" -type f | sort)
mapfile -t art1 < <(find "$site/assets" -name 'atlas@1x-*.webp' | sort)
mapfile -t art2 < <(find "$site/assets" -name 'atlas@2x-*.webp' | sort)
mapfile -t common < <(find "$site/assets" -type f ! -name 'atlas@*x-*.webp' ! -name '*.txt' | sort)

echo "Served files (bytes as stored, and gzip -9):"
row "escape-room.wasm" "$(sum_raw $site/escape-room.wasm)" "$(gz $site/escape-room.wasm)"
row "escape-room.js" "$(sum_raw $site/escape-room.js)" "$(gz $site/escape-room.js)"
row "page (index.html, loader.js, files.json)" "$(sum_raw $site/index.html $site/loader.js $site/files.json)" \
  "$(sum_gz $site/index.html $site/loader.js $site/files.json)"
mapfile -t icons < <(find "$site/icons" -type f | sort)
row "app (manifest, ${#icons[@]} icons, sw.js)" "$(sum_raw "$site/manifest.webmanifest" "$site/sw.js" "${icons[@]}")" \
  "$(sum_gz "$site/manifest.webmanifest" "$site/sw.js" "${icons[@]}")"
row "assets, all ${#assets[@]} files" "$(sum_raw "${assets[@]}")" "$(sum_gz "${assets[@]}")"
row "  of which fetched at every scale" "$(sum_raw "${common[@]}")" "$(sum_gz "${common[@]}")"
row "  atlas pages at 1x (${#art1[@]})" "$(sum_raw "${art1[@]}")" "$(sum_gz "${art1[@]}")"
row "  atlas pages at 2x (${#art2[@]})" "$(sum_raw "${art2[@]}")" "$(sum_gz "${art2[@]}")"

# The bare page: one WebGL 1 clear from a tiny wasm module, timed as the game is.
bare=build/web/figures
benchmarks/bare_page/build.sh "$bare"

log=$(mktemp)
node scripts/serve.mjs --port 0 build/web >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do grep -q '^serving' "$log" && break; sleep 0.05; done
url=$(sed -n 's/^serving .* at \(http:[^ ]*\)$/\1/p' "$log")
[ -n "$url" ] || { cat "$log" >&2; exit 1; }

echo
echo "Navigation to the first drawn frame, headless Chromium on loopback, 844 x 390 at 2x, $runs runs each:"
node tests/web/first_frame.mjs "$runs" "game=${url}site/=escapeRoomFirstFrame" \
    "noworker=${url}site/=escapeRoomFirstFrame=noworker" "again=${url}site/=escapeRoomFirstFrame=again" \
    "bare=${url}figures/=bareFirstFrame" |
  while read -r name median min max; do
    case "$name" in
      game) label="the game, first visit: its first frame" ;;
      game.drawn) label="  its start menu fully drawn" ;;
      game.kept) label="  the whole site kept for offline play" ;;
      noworker) label="the same, service worker blocked: first frame" ;;
      noworker.drawn) label="  its start menu fully drawn" ;;
      again) label="a later visit, from the worker's copy: first frame" ;;
      again.drawn) label="  its start menu fully drawn" ;;
      bare) label="bare page, one WebGL clear" ;;
      *) label=$name ;;
    esac
    printf '  %-52s median %6s ms   (min %s, max %s)\n' "$label" "$median" "$min" "$max"
  done
