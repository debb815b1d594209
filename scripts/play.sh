#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window from
# the top of the tree, where DATA/TILE.BMP lies.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORAN_TESTS=OFF >/dev/null
cmake --build build-play --target velmoran
exec ./build-play/VELMORAN/velmoran
