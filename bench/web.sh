#!/usr/bin/env bash
# The game in a web page, measured in Debian's headless chromium: the site's
# size gzipped, the first frame after navigation, the program's time per
# frame and the browser's main-thread load on the play screen, each printed
# beside its goal. Builds the site (preset web) if needed.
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
