#!/usr/bin/env bash
# The game in a real window under Xvfb, ended from outside on each screen:
# SIGTERM, SIGINT and the window's close button (the WM_DELETE_WINDOW message
# a window manager sends for it) on the main menu, the new-game screen, the
# play screen and the end screen, and each signal the moment the window
# appears, while the program is still starting. Each must end with status 0
# and nothing on stderr (in a sanitizer build a leak report would be there).
# Usage: shutdown.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"

# Without a window manager nothing turns a close into WM_DELETE_WINDOW, so
# send the message the way a window manager does.
cat >"$work/close_window.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {
    if (argc != 2) return 2;
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
C
cc -o "$work/close_window" "$work/close_window.c" -lX11 || fail "cannot build the close helper"

# Screenshots that passed go here when asked for (debugging).
shots_dir=${SHUTDOWN_E2E_SHOTS:-}

# Each screen as the player reaches it, confirmed on the screen itself.
go_main_menu() {
    point_at 300 190
    check_window menu "
2 2 index 6
250 70 index 6
70 70 not-index 6"
}

go_new_game() {
    go_main_menu
    click 100 72
    point_at 300 10
    check_window newgame "
179 100 index 6
100 30 index 6
25 136 not-index 6"
}

go_play() {
    go_new_game
    click 300 193
    point_at 300 190
    check_window play "
300 175 index 6
258 146 white-in 56 8
258 162 white-in 56 8"
}

# Drags over the view with the button held, through the middle of every
# cell of its top rows: each land cell passed becomes a factory, and the
# third one leaves the company without money.
go_end_screen() {
    go_play
    local cells=() row column points x y
    for row in 0 1 2 3; do
        for column in $(seq 0 15); do cells+=($((16 * column + 8)) $((16 * row + 8))); done
    done
    points=$(window_points "${cells[@]}")
    point_at 8 8
    xdotool mousedown 1
    while read -r x y; do
        xdotool mousemove --window "$window" "$x" "$y"
        sleep 0.04
    done <<<"$points"
    xdotool mouseup 1
    # Console text on colour 0: "You lost!" and the prompt, with the blank
    # cells between their words.
    check_window end "
0 0 white-in 24 8
26 2 index 0
29 5 index 0
0 16 white-in 40 8
42 18 index 0
45 21 index 0"
}

end_game() {
    case $1 in
        TERM | INT) kill "-$1" "$program_pid" ;;
        close) "$work/close_window" "$window" || fail "cannot send WM_DELETE_WINDOW" ;;
    esac
}

mkdir -p "$work/run/DATA"
cp "$sheet" "$work/run/DATA/TILE.BMP"
start_xvfb

# A signal sent as soon as the window is visible comes while the program is
# still starting; several tries, since it lands at a different moment each time.
for try in 1 2 3 4 5; do
    for how in TERM INT; do
        start_game "$work/run"
        end_game "$how"
        wait_for_exit "$program_pid" 20
        program_pid=""
        [ "$exit_status" = 0 ] ||
            fail "$how at start-up (try $try): status $exit_status, expected 0: $(cat "$work/err")"
        [ ! -s "$work/err" ] || fail "$how at start-up (try $try): stderr not empty: $(cat "$work/err")"
    done
done

for screen in ${SHUTDOWN_E2E_SCREENS:-main_menu new_game play end_screen}; do
    for how in TERM INT close; do
        start_game "$work/run"
        "go_$screen"
        end_game "$how"
        wait_for_exit "$program_pid" 20
        program_pid=""
        [ "$exit_status" = 0 ] || fail "$how on $screen: status $exit_status, expected 0: $(cat "$work/err")"
        [ ! -s "$work/err" ] || fail "$how on $screen: stderr not empty: $(cat "$work/err")"
    done
done
echo "shutdown: SIGTERM, SIGINT and closing the window end every screen, and start-up, with status 0"
