#!/usr/bin/env bash
# Writes a screenshot of every screen, panel and dialog into shots/ (or the
# folder given), of every close-up with its objects (obj_*), of the puzzles
# before and after and their clues (playthrough/row_*), and a contact sheet of
# the shell's frames, which includes the congratulation screen.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-shots}
source scripts/deps.sh
er_install "${ER_PACKAGES[@]}"
er_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
game=build/release/app/escape-room
"$game" --headless --script scripts/shots/screens.txt --out "$out"
"$game" --headless --script scripts/shots/objects.txt --out "$out"
# The puzzles before and after, and their clues, along the way through the room.
"$game" --headless --script tests/scenarios/playthrough.txt --out "$out/playthrough"
"$game" --preview Symbol30_3 --hide exitBg,soundMc,games --out "$out/shell_frames.png"
echo "screenshots in $out/"
