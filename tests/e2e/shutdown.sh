#!/usr/bin/env bash
# The game in a real window under Xvfb, ended from outside on each screen:
# SIGTERM, SIGINT and the window's close button (the WM_DELETE_WINDOW message
# a window manager sends for it) on the main menu, the new-game screen, the
# play screen and the end screen, and each signal the moment the window
# appears, while the program is still starting. Each must end with status 0
# and nothing on stderr (in a sanitizer build a leak report would be there).
# SHUTDOWN_E2E_WAYS narrows the ways (a Windows program under Wine takes no
# signals: "close"); SHUTDOWN_E2E_SCREENS the screens.
# Usage: shutdown.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
# shellcheck source=lib/game.bash
. "$source/tests/e2e/lib/game.bash"
# shellcheck source=lib/screens.bash
. "$lib/screens.bash"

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
ways=${SHUTDOWN_E2E_WAYS:-TERM INT close}
signals=$(tr ' ' '\n' <<<"$ways" | grep -xE 'TERM|INT' | tr '\n' ' ' || true)
for try in 1 2 3 4 5; do
    for how in $signals; do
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
    for how in $ways; do
        start_game "$work/run"
        "go_$screen"
        end_game "$how"
        wait_for_exit "$program_pid" 20
        program_pid=""
        [ "$exit_status" = 0 ] || fail "$how on $screen: status $exit_status, expected 0: $(cat "$work/err")"
        [ ! -s "$work/err" ] || fail "$how on $screen: stderr not empty: $(cat "$work/err")"
    done
done
echo "shutdown: ${ways// /, }: every screen${signals:+ and start-up} ended with status 0"
