#!/usr/bin/env bash
# Input latency in the window: bench_latency (bench/latency.cpp) on an Xvfb
# of its own, wide enough for every program's 960 x 720 window side by
# side, with no window manager. Builds the `bench` preset's programs when
# missing.
# Usage: bash bench/latency.sh [--rounds N] [GAME...]
#   GAME: game programs to compare (default: build-bench's); VELMORAN_VIDEO
#   (surface or renderer) is passed on to them.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
build=$source/build-bench
rounds=()
if [ "${1:-}" = --rounds ]; then
    rounds=(--rounds "$2")
    shift 2
fi
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$build/VELMORAN/velmoran")
if [ ! -x "$build/bench/bench_latency" ]; then
    bash scripts/deps.sh bench
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target bench_latency
fi
# shellcheck source-path=SCRIPTDIR/../tests/e2e source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
xvfb_screen="$(( (${#games[@]} + 2) * 968 ))x730x24"
start_xvfb
"$build/bench/bench_latency" "${rounds[@]}" "$source" "${games[@]}"
