# A private Xvfb server. Sourced by setup.bash, which provides `work` (a
# scratch directory) and `fail`.

xvfb_pid=""
# The screen's size and depth; a script that needs a larger one sets it
# before start_xvfb.
xvfb_screen=${xvfb_screen:-1280x1024x24}

# Starts Xvfb on a display number it picks itself and exports DISPLAY.
start_xvfb() {
    local number_file="$work/xvfb.display"
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 "$xvfb_screen" -nolisten tcp 3>"$number_file" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local i
    for i in $(seq 300); do  # up to 30 s on a slow machine
        [ -s "$number_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$number_file" ] || fail "Xvfb did not report a display"
    export DISPLAY=":$(head -n 1 "$number_file")"
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
