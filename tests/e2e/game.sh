#!/usr/bin/env bash
# The game in a real window under Xvfb, driven with xdotool like a player:
# the main menu, New game, Play, a factory built with a click, Q, ESC back to
# the menu, Quit with status 0 and nothing on stderr.
# Usage: game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"

press() {
    xdotool key --clearmodifiers "$1"
    sleep 0.2
}

# Screenshots that passed go here when asked for (debugging).
shots_dir=${GAME_E2E_SHOTS:-}


start_xvfb
start_game "$source"
xdotool windowfocus --sync "$window" 2>/dev/null || true

# --- main menu: the four buttons' end pieces on the background -----------------------
point_at 300 190
check_window menu "
2 2 index 6
67 68 tile 0 1 3 4
220 76 tile 2 1 12 12
67 86 tile 0 1 3 4
67 104 tile 0 1 3 4
67 122 tile 0 1 3 4
156 130 tile 2 1 12 12
250 70 index 6"

# --- new game: its buttons, the checkbox and a minimap of water and land -------------
click 200 72
point_at 300 10
check_window newgame "
18 182 tile 0 1 2 2
222 182 tile 0 1 2 2
18 62 tile 0 1 2 2
19 131 tile 4 1 3 3
179 100 index 6"
land=$("$python" "$lib/land_cell.py" "$work/newgame.png" "$sheet" 2>&1) || fail "minimap: $land"
read -r cx cy <<<"$land"

# --- play: the status lines, then a click on that land cell builds a factory --------
click 300 193
point_at 300 190
check_window play "
300 175 index 6
258 146 white-in 56 8
258 154 white-in 56 8
258 162 white-in 56 8"
click $((16 * cx + 8)) $((16 * cy + 8))
point_at 300 190
check_window factory "
$((16 * cx + 2)) $((16 * cy + 2)) tile 0 9 2 2
$((16 * cx + 13)) $((16 * cy + 13)) tile 0 9 13 13"

press q
press Escape
point_at 300 190
check_window menu-again "
67 68 tile 0 1 3 4
2 190 index 6"

# --- Quit ----------------------------------------------------------------------------
quit_from_menu
echo "game: menu, new game, play, factory, Q, ESC, Quit as expected"
