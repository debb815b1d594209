#!/usr/bin/env bash
# A click on a screen that never reads the mouse is not carried into the
# next one, in a real window under Xvfb: the end screen only waits for a
# key, so a click made there, over the place where the main menu's Quit and
# then its New game button will be, must do nothing once ESC leads to the
# menu: the game stays on the menu. A click on the menu itself then works.
# Usage: end_screen_click.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"
# shellcheck source=lib/screens.bash
. "$lib/screens.bash"

menu="
2 2 index 6
67 68 tile 0 1 3 4
67 122 tile 0 1 3 4
250 70 index 6"

start_xvfb
start_game "$source"
xdotool windowfocus --sync "$window" 2>/dev/null || true
for button in "Quit 100 126" "New_game 100 72"; do
    read -r name x y <<<"$button"
    go_end_screen
    click "$x" "$y"   # on the end screen, where the menu's button will be
    sleep 0.3
    xdotool key --clearmodifiers Escape
    sleep 1  # many passes of the menu
    kill -0 "$program_pid" 2>/dev/null || fail "a click over $name on the end screen ended the game on the menu"
    point_at 300 190  # off every button
    check_window "menu-after-${name}" "$menu"
done

quit_from_menu  # Quit, on the menu itself
echo "end screen click: nothing carried into the menu; the menu's own click works"
