#!/usr/bin/env bash
# Builds and runs the benchmarks and prints each comparison as a ratio of
# medians measured in one run of one program on this machine.
# Usage: bash bench/run.sh [benchmark flags, e.g. --benchmark_min_time=0.1]
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
build=$source/build-bench
out=$build/bench
# The frame benchmark built a second time as the shipped programs are: the
# default preset's flags, without the bench preset's link-time optimisation.
shipped=$source/build-bench-shipped/bench

bash scripts/deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_decode bench_frame bench_window bench_startup
cmake --preset bench-shipped >/dev/null
cmake --build --preset bench-shipped --target bench_frame
/usr/bin/python3 bench/make_fixtures.py DATA/TILE.BMP "$out/fixtures"

# The end-to-end scripts' set-up, the one both use (tests/e2e/lib): a scratch
# folder, Xvfb started on a free display of this run's own for the start-up
# benchmark, everything ended at exit.
# shellcheck source-path=SCRIPTDIR/../tests/e2e source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"

# Repetitions interleaved at random, so that a slow moment of the machine
# does not fall on one side of a comparison only.
flags=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_out_format=json)
"$out/bench_decode" "${flags[@]}" --benchmark_out="$out/decode.json" "$@" "$out/fixtures"
# One load a repetition, each in a process of its own: many repetitions.
"$out/bench_decode" "${flags[@]}" --benchmark_repetitions=31 --benchmark_out="$out/decode-fresh.json" "$@" \
  --fresh_process "$out/fixtures"
"$out/bench_frame" "${flags[@]}" --benchmark_out="$out/frame.json" "$@" "$source"
"$shipped/bench_frame" "${flags[@]}" --benchmark_out="$out/frame-shipped.json" "$@" "$source"
"$out/bench_window" "${flags[@]}" --benchmark_out="$out/window.json" "$@" "$source"
/usr/bin/python3 bench/summary.py "$out"

# Start-up: the game and a trivial SDL program started in turn on the X
# server, which has no window manager.
start_xvfb
"$out/bench_startup"
stop_xvfb

# Input latency in the window, on an Xvfb of its own (bench/latency.sh).
bash bench/latency.sh
