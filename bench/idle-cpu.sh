#!/usr/bin/env bash
# The game's cost at rest: starts it in a window of the given size under
# Xvfb, measures the CPU time of the game and of the X server over 10 seconds
# on the main menu and 10 seconds on the play screen, prints each as a share
# of one core with the game's peak resident memory, then quits through the
# menu and checks the exit status.
#
# The play screen redraws its water tiles every frame, so its cost follows
# the water in view. The map is therefore chosen by its first view: Generate
# is pressed until 96 of the view's 192 cells are water (the generator's
# mean), read from the minimap in a screenshot.
#
# Usage: bash bench/idle-cpu.sh [WIDTHxHEIGHT] [BUILD_DIR]
#   default 960x720 and build-bench (built if missing). VELMORAN_VIDEO
#   (surface or renderer) is passed on to the game. With PERF_DIR set, the
#   play screen's 10 seconds are also recorded with `perf record -g` for the
#   game and for the X server, into PERF_DIR/game.data and PERF_DIR/xserver.data.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
size=960x720
build=""
for arg in "$@"; do
  if [[ $arg =~ ^[0-9]+x[0-9]+$ ]]; then size=$arg; else build=$arg; fi
done
width=${size%x*}
height=${size#*x}
seconds=${IDLE_SECONDS:-10}
goal=5
water_wanted=96

if [ -z "$build" ]; then
  build=$source/build-bench
  if [ ! -x "$build/VELMORAN/velmoran" ]; then
    bash scripts/deps.sh bench
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target velmoran
  fi
fi
[ -x "$build/VELMORAN/velmoran" ] || { echo "idle-cpu: no program at $build/VELMORAN/velmoran" >&2; exit 1; }

# The end-to-end scripts' set-up: Xvfb, the game started in a window, the
# pointer in frame coordinates, clean-up at exit. The screen holds the
# whole window: the X server copies only what is visible.
xvfb_screen="$((width > 1280 ? width : 1280))x$((height > 1024 ? height : 1024))x24"
# shellcheck source-path=SCRIPTDIR/../tests/e2e source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"
start_xvfb
start_game "$source"  # the game reads DATA/TILE.BMP from the current directory
xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
xdotool windowsize --sync "$window" "$width" "$height" 2>/dev/null || xdotool windowsize "$window" "$width" "$height"

ticks_per_second=$(getconf CLK_TCK)

# utime + stime of process $1, in clock ticks; the fields after the command
# name, which may itself hold spaces, start at field 3.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# "GAME XSERVER": each one's share of one core, in per cent, over the next
# $seconds seconds.
measure() {
  local g0 g1 x0 x1 start end
  start=$(date +%s.%N)
  g0=$(cpu_ticks "$program_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  g1=$(cpu_ticks "$program_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  end=$(date +%s.%N)
  awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f %.1f", 100 * g / hz / (e - s), 100 * x / hz / (e - s) }'
}

alive() {
  kill -0 "$program_pid" 2>/dev/null || { echo "idle-cpu: the game ended early" >&2; cat "$work/err" >&2; exit 1; }
}

verdict() {
  awk -v v="$1" -v g="$goal" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'
}

# Water cells in the first view (the map's top-left 16 x 12 cells), read
# from the minimap, where a cell is one frame pixel in palette entry 2
# (land) or 4 (water).
read -r -d '' count_water <<'PY' || true
import sys
from PIL import Image
from geometry import shown_colour, window_point
shot = Image.open(sys.argv[1]).convert('RGB')
flat = Image.open(sys.argv[2]).getpalette()
land, water = shown_colour(flat[6:9]), shown_colour(flat[12:15])
cells = [shot.getpixel(window_point(*shot.size, 180 + x, 32 + y)) for x in range(16) for y in range(12)]
if not set(cells) <= {land, water}:
    sys.exit(f'minimap colours {set(cells)}')
print(cells.count(water))
PY

sleep 2  # start-up, the new size and the first frames
alive
read -r menu_game menu_x <<<"$(measure)"
alive

click 100 70    # New game
water=""
for _ in $(seq 150); do
  point_at 300 10
  sleep 0.2
  import -window "$window" "$work/map.png"
  water=$("$python" -c "$count_water" "$work/map.png" "$sheet") || { echo "idle-cpu: $water" >&2; exit 1; }
  [ "$water" = "$water_wanted" ] && break
  click 60 68   # Generate
done
click 260 188   # Play
point_at 300 83  # off the view
sleep 2
alive
perf_pids=()
if [ -n "${PERF_DIR:-}" ]; then
  mkdir -p "$PERF_DIR"
  perf record -g -o "$PERF_DIR/game.data" -p "$program_pid" -- sleep "$seconds" 2>/dev/null &
  perf_pids+=($!)
  perf record -g -o "$PERF_DIR/xserver.data" -p "$xvfb_pid" -- sleep "$seconds" 2>/dev/null &
  perf_pids+=($!)
fi
read -r play_game play_x <<<"$(measure)"
[ ${#perf_pids[@]} -eq 0 ] || wait "${perf_pids[@]}"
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

echo "window $width x $height, VELMORAN_VIDEO=${VELMORAN_VIDEO:-(unset)}; shares of one core"
echo "main menu, idle:   game $menu_game %   goal <= $goal %   $(verdict "$menu_game");   X server $menu_x %"
echo "play screen, idle: game $play_game %   goal <= $goal %   $(verdict "$play_game");   X server $play_x %"
echo "play screen's map: $water of the view's 192 cells water"
echo "peak resident memory (VmHWM): $peak"
echo "exit status: $status"
if [ -s "$work/err" ]; then
  echo "the game wrote on stderr:"
  cat "$work/err"
fi
[ "$status" -eq 0 ]
