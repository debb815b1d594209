# Shared by the end-to-end scripts: a private Xvfb server and small checks.
# Source it after setting `work` (a scratch directory the caller removes).

xvfb_pid=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY.
start_xvfb() {
    local number_file="$work/xvfb.display"
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>"$work/xvfb.log" &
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

# Waits up to $2 seconds (default 10) for child process $1 to end and sets
# exit_status to its status, or to "timeout" after killing it.
exit_status=""
wait_for_exit() {
    local pid=$1 limit=$(( ${2:-10} * 10 )) i
    for i in $(seq "$limit"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        exit_status=timeout
        return
    fi
    exit_status=0
    wait "$pid" || exit_status=$?
}
