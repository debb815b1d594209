#!/usr/bin/env bash
# The window front end's options and keys in a real window under Xvfb:
# --window WIDTHxHEIGHT, --fullscreen, F11 and Alt+Enter switching, and the
# window icon made from the tile sheet's factory tile. Full screen is the
# window manager's to give, so a small one (jwm) runs on the display.
# Usage: window_options.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"

# Screenshots that passed go here when asked for (debugging, reports).
shots_dir=${WINDOW_OPTIONS_E2E_SHOTS:-}

size_of() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "${WIDTH}x${HEIGHT}"
}

# Waits up to 10 s for the window to be $1 (WIDTHxHEIGHT).
expect_size() {
    local i
    for i in $(seq 50); do
        [ "$(size_of)" = "$1" ] && return 0
        sleep 0.2
    done
    fail "window is $(size_of), expected $1"
}

stop_game() {
    kill -TERM "$program_pid"
    wait_for_exit "$program_pid" 10
    program_pid=""
    [ "$exit_status" = 0 ] || fail "$1: status $exit_status, expected 0"
    [ ! -s "$work/err" ] || fail "$1: stderr: $(cat "$work/err")"
}

menu="
2 2 index 6
67 68 tile 0 1 3 4
220 76 tile 2 1 12 12
156 130 tile 2 1 12 12"

start_xvfb
command -v jwm >/dev/null || fail "no window manager: install jwm"
jwm >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

# --- a window of the size asked for; F11 to full screen and back -------------------
game_arguments=(--window 640x480)
start_game "$source"
expect_size 640x480
check_window window640 "$menu"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F11
expect_size "$screen"
check_window f11-full "$menu"
xdotool key F11
expect_size 640x480
check_window f11-back "$menu"

# The window icon: the factory tile, tile (0, 9) of the sheet, 64 x 64 with
# each sheet pixel a 4 x 4 square.
xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icon.txt" || fail "no window icon"
"$python" - "$work/icon.txt" "$sheet" <<'PY' || fail "window icon"
import sys
from PIL import Image
numbers = [int(v) for v in open(sys.argv[1]).read().split('=', 1)[1].replace(',', ' ').split()]
if numbers[:2] != [64, 64]:
    sys.exit(f'icon of {numbers[:2]}, expected 64 x 64')
sheet = Image.open(sys.argv[2]).convert('RGB')
for y in range(64):
    for x in range(64):
        r, g, b = sheet.getpixel((x // 4, 144 + y // 4))
        if numbers[2 + 64 * y + x] != 0xFF000000 | r << 16 | g << 8 | b:
            sys.exit(f'icon pixel ({x}, {y}) is {numbers[2 + 64 * y + x]:08X}')
PY
stop_game "--window 640x480"

# --- full screen from the start; Alt+Enter back to the window ------------------------
game_arguments=(--fullscreen)
start_game "$source"
expect_size "$screen"
check_window fullscreen "$menu"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+Return
expect_size 960x720
check_window alt-enter-back "$menu"
stop_game "--fullscreen"

# --- a small screen: the window, title bar included, within its usable area --------
kill "$wm_pid" 2>/dev/null || true
wait "$wm_pid" 2>/dev/null || true
stop_xvfb
xvfb_screen=1024x600x24
start_xvfb
jwm >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do  # the window manager's tray takes its part of the screen
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
    sleep 0.2
done
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,/ /g' | awk '{ print $1, $2, $3, $4 }')
[ -n "$area_h" ] || fail "no usable area on the small screen: $(xprop -root _NET_WORKAREA)"

# The window of `asked` (WIDTHxHEIGHT) fits the usable area with its frame.
expect_within_area() {
    local asked=$1 WIDTH HEIGHT X Y left right top bottom i
    for i in $(seq 50); do  # the frame extents come once the window manager framed it
        xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
        sleep 0.2
    done
    sleep 0.5
    # (xdotool's position of a framed window counts the frame twice.)
    X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    WIDTH=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
    HEIGHT=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    (( WIDTH <= ${asked%x*} && HEIGHT <= ${asked#*x} )) || fail "$asked: the window is ${WIDTH}x${HEIGHT}, larger than asked"
    (( X - left >= area_x && Y - top >= area_y && X + WIDTH + right <= area_x + area_w &&
       Y + HEIGHT + bottom <= area_y + area_h )) ||
        fail "$asked: the window at ${X},${Y} ${WIDTH}x${HEIGHT} with frame $left $right $top $bottom is not within the usable area $area_x,$area_y ${area_w}x${area_h}"
    size="${WIDTH}x${HEIGHT}"
}

game_arguments=()
start_game "$source"
expect_within_area 960x720
check_window small-default "$menu"
stop_game "the default window on a small screen"

game_arguments=(--window 16384x16384)
start_game "$source"
expect_within_area 16384x16384
check_window small-huge "$menu"
clamped=$size
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F11
expect_size 1024x600
xdotool key F11
expect_size "$clamped"
stop_game "--window 16384x16384 on a small screen"

echo "window options: --window, --fullscreen, F11, Alt+Enter, the icon and a small screen as expected"
