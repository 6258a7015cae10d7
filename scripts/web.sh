#!/usr/bin/env bash
# The browser build: builds the native tree first (its packer packs the art),
# then the game with Debian's emscripten into build/web/site, and serves that
# folder on this machine.
#
#   scripts/web.sh [--build-only] [--host HOST] [--port PORT]
#
# --host 0.0.0.0 lets a phone on the same network in; see the README.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build_only=0
serve_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --host|--port)
      [ $# -ge 2 ] || { echo "web.sh: $1 needs a value" >&2; exit 64; }
      serve_args+=("$1" "$2")
      shift ;;
    *) echo "web.sh: unexpected argument: $1" >&2; echo "usage: scripts/web.sh [--build-only] [--host HOST] [--port PORT]" >&2; exit 64 ;;
  esac
  shift
done

er_install "${ER_PACKAGES[@]}" emscripten

echo "== native build (packer and art)"
er_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== browser build"
# Debian's emscripten finds its JavaScript modules (acorn) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DER_NATIVE=OFF -DER_BENCHMARKS=OFF \
    -DER_WEB_ASSET_DIR="$PWD/build/release/assets" >/dev/null
fi
cmake --build build/web -j "$(er_jobs)"

[ "$build_only" = 1 ] && exit 0
exec node scripts/serve.mjs "${serve_args[@]}" build/web/site
