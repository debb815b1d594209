#!/usr/bin/env bash
# The game's cost at rest: starts it in a 960 x 720 window under Xvfb,
# measures its CPU time over 10 seconds on the main menu and 10 seconds on
# the play screen, prints each as a share of one core with the peak resident
# memory, then quits through the menu and checks the exit status.
# Usage: bash bench/idle-cpu.sh [BUILD_DIR]   (default build-bench, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
build=${1:-$source/build-bench}
seconds=10
goal=5

if [ ! -x "$build/VELMORAN/velmoran" ]; then
  if [ $# -gt 0 ]; then
    echo "idle-cpu: no program at $build/VELMORAN/velmoran" >&2
    exit 1
  fi
  bash scripts/deps.sh bench
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target velmoran
fi

# The end-to-end scripts' set-up: Xvfb, the game started in a window, the
# pointer in frame coordinates, clean-up at exit.
# shellcheck source-path=SCRIPTDIR/../tests/e2e source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"
start_xvfb
start_game "$source"  # the game reads DATA/TILE.BMP from the current directory

ticks_per_second=$(getconf CLK_TCK)

# utime + stime of the game, in clock ticks; the fields after the command
# name, which may itself hold spaces, start at field 3.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$program_pid/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# Share of one core, in per cent, over the next $seconds seconds.
measure() {
  local t0 t1 start end
  start=$(date +%s.%N)
  t0=$(cpu_ticks)
  sleep "$seconds"
  t1=$(cpu_ticks)
  end=$(date +%s.%N)
  awk -v d="$((t1 - t0))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f", 100 * d / hz / (e - s) }'
}

alive() {
  kill -0 "$program_pid" 2>/dev/null || { echo "idle-cpu: the game ended early" >&2; cat "$work/err" >&2; exit 1; }
}

verdict() {
  awk -v v="$1" -v g="$goal" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'
}

sleep 2  # start-up and the first frames
alive
menu=$(measure)
alive

click 100 70    # New game
sleep 1
click 260 188   # Play
point_at 300 83  # off the view
sleep 2
alive
play=$(measure)
alive
peak=$(awk '/^VmHWM:/ { print $2, $3 }' "/proc/$program_pid/status")

xdotool key --window "$window" Escape
sleep 1
click 100 126   # Quit
status=0
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "idle-cpu: Quit did not end the game; sending SIGTERM" >&2
  kill -TERM "$program_pid"
fi
wait "$program_pid" || status=$?
program_pid=""

echo "main menu, idle:   $menu % of one core   goal <= $goal %   $(verdict "$menu")"
echo "play screen, idle: $play % of one core   goal <= $goal %   $(verdict "$play")"
echo "peak resident memory (VmHWM): $peak"
echo "exit status: $status"
if [ -s "$work/err" ]; then
  echo "the game wrote on stderr:"
  cat "$work/err"
fi
[ "$status" -eq 0 ]
