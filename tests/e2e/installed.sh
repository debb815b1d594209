#!/usr/bin/env bash
# The game as installed: into a temporary prefix whose path holds a space
# (cmake --install), or, given ROOT, the tree of an unpacked Debian package
# (ROOT/usr). The launcher, reached through a symbolic link on PATH from an
# unrelated folder, starts the game in a window under Xvfb; the main menu
# shows and Quit ends it with status 0. Then --help, --version, a bad
# option, and a missing data folder.
# Usage: installed.sh BUILD_DIR SOURCE_DIR [ROOT]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
root=${3:+$(cd "$3" && pwd)}
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
# shellcheck source=lib/window.bash
. "$lib/window.bash"

if [ -n "$root" ]; then
    prefix="$root/usr"
else
    prefix="$work/installed game"
    cmake --install "$build" --prefix "$prefix" --component velmoran >"$work/install.log" ||
        fail "cmake --install: $(cat "$work/install.log")"
fi
launcher="$prefix/games/velmoran"
frame_palette="$prefix/share/games/velmoran/DATA/TILE.BMP"
for file in "$launcher" "$prefix/lib/games/velmoran/velmoran" "$prefix/bin/nurvview"; do
    [ -x "$file" ] || fail "not installed: $file"
done
[ -f "$frame_palette" ] || fail "not installed: $frame_palette"

# Reached as players reach it: a command on PATH (here a link to it) run from
# a folder that has nothing to do with the game.
mkdir -p "$work/on path" "$work/elsewhere"
ln -s "$launcher" "$work/on path/velmoran"
export PATH="$work/on path:$PATH"
cd "$work/elsewhere"

# --- the options, no window needed ---------------------------------------------------
status=0
env -u DISPLAY velmoran --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "--help: status $status"
[ ! -s "$work/err" ] || fail "--help: stderr: $(cat "$work/err")"
grep -q '^usage: velmoran \[--fullscreen\] \[--window WIDTHxHEIGHT\]$' "$work/out" || fail "--help: $(cat "$work/out")"

status=0
env -u DISPLAY velmoran --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "--version: status $status"
grep -Eqx 'velmoran [0-9]+\.[0-9]+\.[0-9]+' "$work/out" || fail "--version: $(cat "$work/out")"

status=0
env -u DISPLAY velmoran --no-such-option >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "bad option: status $status, expected 2"
[ ! -s "$work/out" ] || fail "bad option: stdout: $(cat "$work/out")"
head -n 1 "$work/err" | grep -qx 'velmoran: unknown option --no-such-option' || fail "bad option: $(cat "$work/err")"
grep -q '^usage: velmoran ' "$work/err" || fail "bad option: no usage on stderr"

# --- the game in a window --------------------------------------------------------------
start_xvfb
SDL_AUDIODRIVER=dummy velmoran >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^VELMORAN' | head -n 1) ||
    fail "no VELMORAN window appeared: $(cat "$work/err")"
shots_dir=${INSTALLED_E2E_SHOTS:-}
point_at 300 190
check_window installed-menu "
2 2 index 6
67 68 tile 0 1 3 4
220 76 tile 2 1 12 12
67 122 tile 0 1 3 4
156 130 tile 2 1 12 12"
click 100 126
wait_for_exit "$program_pid" 10
program_pid=""
[ "$exit_status" = 0 ] || fail "Quit: status $exit_status, expected 0; stderr: $(head -c 3000 "$work/err")"
[ ! -s "$work/err" ] || fail "stderr not empty: $(cat "$work/err")"
[ "$PWD" = "$work/elsewhere" ] && [ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from"

# --- without its data: the launcher says where it looked -------------------------------
if [ -z "$root" ]; then
    rm "$frame_palette"
    status=0
    env -u DISPLAY velmoran >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 1 ] || fail "no data: status $status, expected 1"
    [ "$(cat "$work/err")" = "velmoran: no tile sheet DATA/TILE.BMP in $prefix/share/games/velmoran" ] ||
        fail "no data: $(cat "$work/err")"
fi

echo "installed game: options, main menu from another folder, Quit with status 0"
