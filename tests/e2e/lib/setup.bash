# The one set-up of every script that runs programs under Xvfb: the
# end-to-end scripts, tests/consumer/run.sh, bench/run.sh and
# bench/idle-cpu.sh. A scratch folder, the program under test and Xvfb
# ended at exit, the Python helpers beside this file, and a folder in the
# build tree that keeps what a failed check leaves to look at. Source it
# after setting `build` (the build folder) and `source` (the source tree).

python=/usr/bin/python3  # Debian's, with PIL
lib="$source/tests/e2e/lib"
export PYTHONPATH="$lib${PYTHONPATH:+:$PYTHONPATH}"  # geometry.py for embedded Python

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
program_pid=""  # set while the program under test runs
# shellcheck source=lib/xvfb.bash
. "$lib/xvfb.bash"
cleanup() {
    if [ -n "$program_pid" ]; then kill -KILL "$program_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# System libraries' own one-time allocations are not the program's leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source/tests/lsan.supp:print_suppressions=0}"

# Screenshots of failed checks, kept in the build tree under the script's
# name (a fixed name in a shared folder such as /tmp could be another
# user's symlink). Emptied at every start, so what it holds is this run's.
failures="$build/e2e-failures/$(basename "$0" .sh)"
rm -rf "$failures"
keep_for_diagnosis() {
    mkdir -p "$failures" && cp "$@" "$failures/"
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
