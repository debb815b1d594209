#!/usr/bin/env bash
# The game's cost at rest: starts it in a 960 x 720 window under Xvfb,
# measures its CPU time over 10 seconds on the main menu and 10 seconds on
# the play screen, prints each as a share of one core with the peak resident
# memory, then quits through the menu and checks the exit status.
# Usage: bash bench/idle-cpu.sh [BUILD_DIR]   (default build-bench, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=${1:-$src/build-bench}
program=$build/VELMORAN/velmoran
seconds=10
goal=5

if [ ! -x "$program" ]; then
  if [ $# -gt 0 ]; then
    echo "idle-cpu: no program at $program" >&2
    exit 1
  fi
  bash scripts/deps.sh bench
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target velmoran
fi

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  if [ -n "$game" ]; then kill -TERM "$game" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill -TERM "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "idle-cpu: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

# The game reads DATA/TILE.BMP from the current directory.
(cd "$src" && exec "$program") >"$work/stdout" 2>"$work/stderr" &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -n1 || true)
[ -n "$window" ] || { echo "idle-cpu: no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)

# utime + stime of the game, in clock ticks; the fields after the command
# name, which may itself hold spaces, start at field 3.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$game/stat")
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

# A click as a player makes it: the game reads the button once per frame,
# so it is held down for a few frames. Screen (x, y) is window (3x, 3.6y).
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

alive() {
  kill -0 "$game" 2>/dev/null || { echo "idle-cpu: the game ended early" >&2; cat "$work/stderr" >&2; exit 1; }
}

verdict() {
  awk -v v="$1" -v g="$goal" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'
}

sleep 2  # start-up and the first frames
alive
menu=$(measure)
alive

click 300 252   # New game, screen (100, 70)
sleep 1
click 780 677   # Play, screen (260, 188)
xdotool mousemove --window "$window" 900 300   # off the view
sleep 2
alive
play=$(measure)
alive
peak=$(awk '/^VmHWM:/ { print $2, $3 }' "/proc/$game/status")

xdotool key --window "$window" Escape
sleep 1
click 300 454   # Quit, screen (100, 126)
status=0
for _ in $(seq 50); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  echo "idle-cpu: Quit did not end the game; sending SIGTERM" >&2
  kill -TERM "$game"
fi
wait "$game" || status=$?
game=""

echo "main menu, idle:   $menu % of one core   goal <= $goal %   $(verdict "$menu")"
echo "play screen, idle: $play % of one core   goal <= $goal %   $(verdict "$play")"
echo "peak resident memory (VmHWM): $peak"
echo "exit status: $status"
if [ -s "$work/stderr" ]; then
  echo "the game wrote on stderr:"
  cat "$work/stderr"
fi
[ "$status" -eq 0 ]
