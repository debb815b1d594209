#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake --preset default -DVELMORAN_TESTS=OFF >/dev/null
cmake --build --preset default --target velmoran
exec ./build/VELMORAN/velmoran
