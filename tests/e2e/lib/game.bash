# Shared by the scripts that run the game in a window: where the program and
# its tile sheet are, starting it, and everything of setup.bash and
# window.bash. Source it after setting `build` and `source`.

# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
# shellcheck source=lib/window.bash
. "$lib/window.bash"

game="$build/VELMORAN/velmoran"
sheet="$source/DATA/TILE.BMP"
frame_palette=$sheet
[ -x "$game" ] || fail "no program at $game"
[ -f "$sheet" ] || fail "no tile sheet at $sheet"

# Starts the game in folder $1 (which holds DATA/TILE.BMP) with the
# arguments in the array game_arguments (none unless set), its output in
# $work/out and $work/err, and sets program_pid and window.
game_arguments=()
start_game() {
    (cd "$1" && SDL_AUDIODRIVER=dummy exec "$game" "${game_arguments[@]}" >"$work/out" 2>"$work/err") &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^VELMORAN' | head -n 1) ||
        fail "no VELMORAN window appeared: $(cat "$work/err")"
}

# On the main menu: clicks Quit and expects the game to end within $1
# seconds (10 unless given) with status 0 and nothing on stderr.
quit_from_menu() {
    click 100 126
    wait_for_exit "$program_pid" "${1:-10}"
    program_pid=""
    [ "$exit_status" = 0 ] || fail "Quit: status $exit_status, expected 0; stderr: $(head -c 3000 "$work/err")"
    [ ! -s "$work/err" ] || fail "stderr not empty: $(cat "$work/err")"
}
