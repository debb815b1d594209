#!/usr/bin/env bash
# How a program on the window front end ends, and what it leaves, in a real
# window under Xvfb (tests/e2e/power_probe.cpp, which defines shmget of its
# own): exit() after power-on and a return from main without power-off end
# with the status given and nothing on stderr; a child forked after power-on
# has a running clock and may exit or power off without harm to its parent's
# window; power-off leaves the program's SDL subsystems, hint and signal
# handlers as they were; and while the window is up, its pixels' segment is
# its owner's alone, before and after a resize, while the program's own
# segment keeps the mode it asked for.
# Usage: lifecycle.sh BUILD_DIR SOURCE_DIR [PROBE]
#   PROBE: the probe program (default: the one in BUILD_DIR; the package's
#   consumer test passes one built against the installed package).
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
probe=${3:-$build/tests/power_probe}
[ -x "$probe" ] || fail "no program at $probe"

# expect STATUS ARGS...: runs the probe, which must end with STATUS and say
# nothing on stdout or stderr.
expect() {
    local want=$1 status=0
    shift
    SDL_AUDIODRIVER=dummy timeout 60 "$probe" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" = "$want" ] || fail "$*: status $status, expected $want: $(cat "$work/out" "$work/err")"
    [ ! -s "$work/err" ] || fail "$*: stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$*: $(cat "$work/out")"
}

start_xvfb

for status in 0 1 3; do
    expect "$status" exit "$status"
    expect "$status" return "$status"
done
# A child forked while the window thread runs holds that thread's memory
# (SDL's data of it), which only that thread could free: a leak check of
# the child would report it, so a sanitizer build checks these two without.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" expect 0 fork-exit
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" expect 0 fork-power-off
expect 0 program-setup

# The probe's segments in /proc/sysvipc/shm, "ID MODE" a line (the mode's
# permission bits in octal).
segments() {
    local key id perms size cpid rest
    while read -r key id perms size cpid rest; do
        [ "$cpid" = "$program_pid" ] && printf '%s %o\n' "$id" $((8#$perms & 8#777))
    done < <(tail -n +2 /proc/sysvipc/shm)
}

# The window's segments are its owner's; the program's own keeps 660.
check_segments() {
    local own=$1 id mode window=0
    while read -r id mode; do
        if [ "$id" = "$own" ]; then
            [ "$mode" = 660 ] || fail "$2: the program's own segment has mode $mode, asked for 660"
        else
            [ "$mode" = 600 ] || fail "$2: a segment of the window has mode $mode, not 600"
            window=$((window + 1))
        fi
    done < <(segments)
    [ "$window" -ge 1 ] || fail "$2: no segment of the window (no MIT-SHM?): $(segments)"
}

SDL_AUDIODRIVER=dummy "$probe" shared-memory >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^power_probe$' | head -n 1) ||
    fail "shared-memory: no window appeared: $(cat "$work/err")"
for _ in $(seq 100); do
    grep -q '^SEGMENT' "$work/out" && break
    sleep 0.1
done
own=$(awk '/^SEGMENT/ { print $2 }' "$work/out")
[ -n "$own" ] || fail "shared-memory: the probe named no segment: $(cat "$work/out" "$work/err")"
check_segments "$own" "shared-memory"
xdotool windowsize "$window" 700 500
sleep 1  # the window thread makes a new surface for the new size
check_segments "$own" "shared-memory after a resize"
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 20
program_pid=""
[ "$exit_status" = 0 ] || fail "shared-memory: status $exit_status: $(cat "$work/out" "$work/err")"
[ ! -s "$work/err" ] || fail "shared-memory: stderr: $(cat "$work/err")"
echo "lifecycle: every way of ending, a forked child, the program's set-up and shared memory as they should be"
