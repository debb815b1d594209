# Shared by the end-to-end scripts that drive the game's window: the pointer
# in frame coordinates. Needs `window` (the X window id) and `python`
# (a Python with PIL) set by the caller.

# Window coordinates of frame pixel ($1, $2): the 320 x 200 frame fills the
# largest 4:3 area of the window, centred, each row 1.2 times as tall as wide.
window_point() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$python" -c "
w, h, fx, fy = $WIDTH, $HEIGHT, $1, $2
s = min(w / 320, h / 240)
print(int((w - 320 * s) / 2 + (fx + 0.5) * s), int((h - 240 * s) / 2 + (fy + 0.5) * s * 1.2))"
}

# Moves the pointer to frame pixel ($1, $2) without pressing.
point_at() {
    local point
    point=$(window_point "$1" "$2")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $point
    sleep 0.1
}

# Presses the left button at frame pixel ($1, $2) long enough for a pass to
# see it, even on a machine busy with other work.
click() {
    point_at "$1" "$2"
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.1
}
