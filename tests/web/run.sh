#!/usr/bin/env bash
# The browser test: builds the site (preset web) and the headless machine's
# reference pictures (preset default), then plays the game in Debian's
# chromium through puppeteer-core, on a server of its own on 127.0.0.1.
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
cmake --preset default -DVELMORAN_TESTS=ON >/dev/null
cmake --build --preset default --target web_reference

reference=$(mktemp -d)
trap 'rm -rf "$reference"' EXIT
./build/tests/web/web_reference . "$reference"

# puppeteer-core brings no browser of its own: the test starts /usr/bin/chromium.
if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# Screenshots of a failed step (and of every step with KEEP_SHOTS=1) go to
# the build folder, emptied at each start.
shots="$PWD/build-web/test-shots"
rm -rf "$shots"
SITE_DIR="$PWD/build-web/site" REFERENCE_DIR="$reference" SHOTS_DIR="$shots" \
  node --test tests/web/browser.test.mjs
