#!/usr/bin/env bash
# The browser tests: builds the site and the test pages (preset web) and the
# headless machine's reference pictures (preset default), builds the
# examples as sites against NURV installed for emscripten, then plays in
# Debian's chromium through puppeteer-core, on servers of its own on
# 127.0.0.1: the game on a desktop and by touch on phones and a tablet,
# offline, the pointer on the drawn pixel, and an example of NURV's own.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh webtest
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null
fi

cmake --preset web >/dev/null
cmake --build --preset web
cmake --build --preset web --target pattern_site
cmake --preset default -DVELMORAN_TESTS=ON >/dev/null
cmake --build --preset default --target web_reference
bash tests/web/examples.sh build-web-examples

reference=$(mktemp -d)
trap 'rm -rf "$reference"' EXIT
./build/tests/web/web_reference . "$reference"

# puppeteer-core brings no browser of its own: the tests start /usr/bin/chromium.
if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# Screenshots of a failed step (and of every step with KEEP_SHOTS=1) go to
# the build folder, emptied at each start.
shots="$PWD/build-web/test-shots"
rm -rf "$shots"
SITE_DIR="$PWD/build-web/site" PATTERN_DIR="$PWD/build-web/pattern-site" \
  EXAMPLE_DIR="$PWD/build-web-examples/examples/lines-site" \
  REFERENCE_DIR="$reference" SHOTS_DIR="$shots" \
  node --test --test-concurrency=1 tests/web/*.test.mjs
