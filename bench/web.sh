#!/usr/bin/env bash
# The game in a web page, measured in Debian's headless chromium: the site's
# size gzipped, the first frame on a desktop and on a slowed phone, the
# main thread at rest on the still menu and on the play screen (also with
# the CPU slowed 4 x), the program's time per frame, and the time from a
# key or a click to the changed picture, each printed beside its goal
# (bench/web.mjs says how). Builds the site (preset web) if needed.
# Usage: bash bench/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh webtest
cmake --preset web >/dev/null
cmake --build --preset web
if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
SITE_DIR="$PWD/build-web/site" node bench/web.mjs
