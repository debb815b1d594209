#!/usr/bin/env bash
# Input in a real window under Xvfb: key presses of several keyboard layouts
# (tests/e2e/key_probe.cpp) give the layout's characters in code page 437;
# then in the game a plain `xdotool click 1` (press and release at once, as
# a touchpad's tap sends it) opens New game, and on the play screen Q
# collects while A does not. The test server's keymap cannot be switched
# to another layout (it ignores setxkbmap), so the layouts' presses reach
# the window through SDL's event queue, as SDL reports them for a layout.
# Usage: window_input.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"

# The frame's status lines (money, anger, factories) as one line of text:
# the colour of every frame pixel of their 8 x 3 cells in screenshot $1.
read -r -d '' status_lines <<'PY' || true
import sys
from PIL import Image
from geometry import window_point
shot = Image.open(sys.argv[1]).convert('RGB')
print([shot.getpixel(window_point(*shot.size, x, y)) for y in range(144, 168) for x in range(256, 320)])
PY
status_now() {
    import -window "$window" "$work/status.png"
    "$python" -c "$status_lines" "$work/status.png"
}

start_xvfb
probe="$build/tests/key_probe"
[ -x "$probe" ] || fail "no program at $probe"
SDL_AUDIODRIVER=dummy timeout 30 "$probe" >"$work/probe" 2>&1 || fail "layouts' keys: $(cat "$work/probe")"

start_game "$source"
xdotool windowfocus --sync "$window" 2>/dev/null || true
point_at 300 190
check_window menu "67 68 tile 0 1 3 4"

# --- a click whose press and release come together ---------------------------------
point_at 200 72
xdotool click 1
point_at 300 10
check_window newgame "
18 182 tile 0 1 2 2
19 131 tile 4 1 3 3"

land=$("$python" "$lib/land_cell.py" "$work/newgame.png" "$sheet" 2>&1) || fail "minimap: $land"
read -r cx cy <<<"$land"
click 300 193
point_at 300 190
check_window play "258 154 white-in 56 8"
click $((16 * cx + 8)) $((16 * cy + 8))
point_at 300 190
check_window factory "$((16 * cx + 2)) $((16 * cy + 2)) tile 0 9 2 2"

# --- one factory, anger 1; Q takes the anger to 0, A does nothing ---------------------
sleep 0.5
before=$(status_now)
xdotool key a
sleep 1
[ "$(status_now)" = "$before" ] || {
    keep_for_diagnosis "$work/status.png"
    fail "A collected (screenshot in $failures)"
}
xdotool key q
changed=""
for _ in $(seq 50); do
    [ "$(status_now)" != "$before" ] && { changed=yes; break; }
    sleep 0.2
done
[ -n "$changed" ] || { keep_for_diagnosis "$work/status.png"; fail "Q did not collect"; }

xdotool key Escape
point_at 300 190
check_window menu-again "67 68 tile 0 1 3 4"
quit_from_menu
echo "window input: the layouts' characters, a plain click, and Q, as expected"
