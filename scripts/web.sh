#!/usr/bin/env bash
# The browser build: builds the native tree first (its packer packs the art),
# then the game with Debian's emscripten into build/web/site, and serves that
# folder on this machine.
#
#   scripts/web.sh [--build-only] [--host HOST] [--port PORT] [--https] [--local-service]
#
# --local-service serves it from the local stand-in of the outside services
# (scripts/local_service.mjs) with its settings pointed there.
# --host 0.0.0.0 lets a phone on the same network in; --https serves it with
# this computer's certificate (scripts/https_cert.sh makes it in build/https),
# which a phone needs to install the game; see the README.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build_only=0
local_service=0
https=0
serve_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --local-service) local_service=1 ;;
    --https) https=1 ;;
    --host|--port)
      [ $# -ge 2 ] || { echo "web.sh: $1 needs a value" >&2; exit 64; }
      serve_args+=("$1" "$2")
      shift ;;
    *) echo "web.sh: unexpected argument: $1" >&2; echo "usage: scripts/web.sh [--build-only] [--host HOST] [--port PORT] [--https] [--local-service]" >&2; exit 64 ;;
  esac
  shift
done

er_install "${ER_PACKAGES[@]}" emscripten

echo "== native build (packer and art)"
er_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== browser build"
# Debian's emscripten finds its JavaScript modules (acorn) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
pugixml=$(er_debian_source libpugixml-dev pugixml "$PWD/build/deps")
if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DER_NATIVE=OFF -DER_BENCHMARKS=OFF \
    -DER_WEB_ASSET_DIR="$PWD/build/release/assets" -DER_PUGIXML_SOURCE="$pugixml" >/dev/null
else
  cmake build/web -DER_PUGIXML_SOURCE="$pugixml" >/dev/null
fi
cmake --build build/web -j "$(er_jobs)"

[ "$build_only" = 1 ] && exit 0
if [ "$https" = 1 ]; then
  [ "$local_service" = 1 ] && { echo "web.sh: the local service serves plain http on loopback only; leave out --https" >&2; exit 64; }
  scripts/https_cert.sh build/https
  serve_args+=(--cert build/https/server.crt --key build/https/server.key)
fi
if [ "$local_service" = 1 ]; then
  port=8080
  for ((i = 0; i < ${#serve_args[@]}; i += 2)); do
    [ "${serve_args[i]}" = "--port" ] && port=${serve_args[i+1]}
    [ "${serve_args[i]}" = "--host" ] && echo "web.sh: the local service listens on loopback only" >&2
  done
  exec node scripts/local_service.mjs --port "$port" --site build/web/site
fi
exec node scripts/serve.mjs "${serve_args[@]}" build/web/site
