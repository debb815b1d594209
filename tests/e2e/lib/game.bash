# Shared by the end-to-end scripts that run the game in a window: where the
# program and its tile sheet are, a scratch folder, Xvfb, clean-up at exit,
# and the pointer helpers. Source it after setting `build` and `source`.

game="$build/VELMORAN/velmoran"
python=/usr/bin/python3  # Debian's, with PIL
sheet="$source/DATA/TILE.BMP"

work=$(mktemp -d)
game_pid=""
# shellcheck source=lib/xvfb.bash
. "$source/tests/e2e/lib/xvfb.bash"
cleanup() {
    if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

[ -x "$game" ] || fail "no program at $game"
[ -f "$sheet" ] || fail "no tile sheet at $sheet"
# System libraries' own one-time allocations are not the program's leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source/tests/lsan.supp:print_suppressions=0}"

# shellcheck source=lib/pointer.bash
. "$source/tests/e2e/lib/pointer.bash"

# Screenshot of the window into $work/$1.png, retried until the expectation
# ($2, lines for lib/frame_check.py) holds or 50 tries passed. A script sets
# `shots_dir` to keep every screenshot that passed.
shots_dir=""
check_window() {
    local name=$1 expectation=$2 i
    for i in $(seq 50); do
        import -window "$window" "$work/$name.png" 2>/dev/null || true
        if "$python" "$source/tests/e2e/lib/frame_check.py" "$work/$name.png" "$sheet" "$expectation" \
            2>"$work/check"; then
            [ -z "$shots_dir" ] || cp "$work/$name.png" "$shots_dir/"
            return 0
        fi
        sleep 0.2
    done
    cp "$work/$name.png" "${TMPDIR:-/tmp}/$(basename "$0" .sh)-e2e-$name-failed.png" 2>/dev/null || true
    fail "$name: $(tail -n 1 "$work/check")"
}
