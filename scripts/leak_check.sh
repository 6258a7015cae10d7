#!/usr/bin/env bash
# The leak check of a window session: builds the sanitizer build (build/asan),
# plays a runner script in a window under Xvfb with --drive (by default the
# whole room: tests/scenarios/playthrough.txt) and lets LeakSanitizer look for
# lost memory when the game has quit. Prints the states written, the time and
# what was found; exits 1 on a leak or a game that did not play to its end.
#
#   scripts/leak_check.sh [SCRIPT]
#
# tests/platform/window_lsan.supp holds what is suppressed, each entry with
# whose it is. The sanitizer build keeps every library mapped until exit, so
# what the GL driver still holds in its own globals is not taken for lost.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
er_install "${ER_PACKAGES[@]}"

script=${1:-tests/scenarios/playthrough.txt}
[ -f "$script" ] || { echo "leak_check: no script $script" >&2; exit 64; }
er_build build/asan -DCMAKE_BUILD_TYPE=Debug -DER_SANITIZE=ON -DER_BENCHMARKS=OFF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/platform/window_lsan.supp:print_suppressions=1" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ER_NO_DIALOGS=1 \
  xvfb-run -a -s "-screen 0 1280x800x24" build/asan/app/escape-room --drive "$script" --out "$work/states" \
  2>"$work/stderr" || status=$?
seconds=$(($(date +%s) - start))

states=$(find "$work/states" -name '*.json' 2>/dev/null | wc -l)
expected=$(grep -c '^state ' "$script" || true)
echo "played $script in a window: $states of $expected states written in ${seconds} s, exit $status"
if grep -q 'LeakSanitizer' "$work/stderr"; then
  sed -n '/LeakSanitizer/,$p' "$work/stderr"
  echo "LEAKS FOUND"
  exit 1
fi
if [ "$status" -ne 0 ] || [ "$states" -ne "$expected" ]; then
  cat "$work/stderr"
  echo "THE GAME DID NOT PLAY TO ITS END"
  exit 1
fi
sed -n '/Suppressions used/,$p' "$work/stderr"
echo "no leaks"
