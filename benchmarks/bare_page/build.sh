#!/usr/bin/env bash
# Builds the bare page (bare.c and index.html beside this script) into the
# folder given, with Debian's emscripten.
#   benchmarks/bare_page/build.sh OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: benchmarks/bare_page/build.sh OUT_DIR}
mkdir -p "$out"
cp "$here/index.html" "$out/index.html"
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emcc -O2 "$here/bare.c" -o "$out/bare.js" \
  -sENVIRONMENT=web -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
