# The window of the program under test, in frame coordinates: the pointer
# and screenshots checked against the frame. Needs `window` (the X window
# id) and `frame_palette` (the BMP whose palette the frame is shown in), and
# setup.bash sourced.

# Window coordinates of frame pixels (FX FY [FX FY ...]), "x y" a line each.
window_points() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$python" "$lib/geometry.py" "$WIDTH" "$HEIGHT" "$@"
}

# Moves the pointer to frame pixel ($1, $2) without pressing.
point_at() {
    local point
    point=$(window_points "$1" "$2")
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

# Screenshot of the window into $work/$1.png, retried until the expectation
# ($2, lines for frame_check.py) holds or 50 tries passed. A script sets
# `shots_dir` to keep every screenshot that passed.
shots_dir=""
check_window() {
    local name=$1 expectation=$2 i
    for i in $(seq 50); do
        import -window "$window" "$work/$name.png" 2>/dev/null || true
        if "$python" "$lib/frame_check.py" "$work/$name.png" "$frame_palette" "$expectation" \
            2>"$work/check"; then
            [ -z "$shots_dir" ] || cp "$work/$name.png" "$shots_dir/"
            return 0
        fi
        sleep 0.2
    done
    keep_for_diagnosis "$work/$name.png" || true
    fail "$name: $(tail -n 1 "$work/check") (screenshot in $failures)"
}
