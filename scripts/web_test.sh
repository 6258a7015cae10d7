#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/web.sh), then plays it in
# Debian's Chromium driven by playwright-core (from npm, pinned in
# tests/web/package-lock.json; it downloads no browser). The native game
# binary, which web.sh builds first, gives the playthrough its chain of steps.
# The last line says 'N passed, N failed'; the exit code is non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

scripts/web.sh --build-only
er_install chromium openssl  # openssl: the https test makes a certificate
command -v npm >/dev/null || er_install npm

echo "== browser tests"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/run.mjs build/web/site --game build/release/app/escape-room
