#!/usr/bin/env bash
# The Windows build's figures, under Wine and Xvfb on this machine:
#
#   - the sizes of the player's zip and of the installer;
#   - start-up: from starting the program to its first picture on the
#     screen, the game (its menu) against the least an SDL program does to
#     show one (bench/startup_trivial.cpp, built here for Windows against
#     the same SDL2.dll), ROUNDS interleaved rounds of each, with Wine's
#     server already running as a player's session has it; medians and
#     ranges in ms, and their ratio;
#   - the game's share of one core idling on the main menu and the play
#     screen at 960 x 720 (bench/idle-cpu.sh on the .exe), and the Wine
#     server's share over the same run.
#
# Usage: bash bench/windows.sh [ROUNDS]   (default 9; after scripts/build-windows.sh)
#   WINDOWS_BENCH_STARTUP_ONLY=1: the sizes and the start-up only.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
rounds=${1:-9}
version=$(sed -n 's/^project(VELMORAN VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=$source/build-windows
stage=$source/build-windows-package/packaging/windows/stage/velmoran
host=x86_64-w64-mingw32
wine_run=$source/cmake/wine-run.sh
[ -f "$stage/velmoran.exe" ] || { echo "windows bench: no $stage/velmoran.exe; run scripts/build-windows.sh" >&2; exit 1; }
sdl2_dir=$(sed -n 's/^SDL2_DIR:[A-Z]*=//p' build-windows-package/CMakeCache.txt)
sdl2=$(cd "$sdl2_dir/../../.." && pwd)

echo "player's zip: $(stat -c %s "$packages/velmoran-$version-windows-x64.zip") bytes"
echo "installer:    $(stat -c %s "$packages/velmoran-$version-setup.exe") bytes"

build=$source/build-windows-bench
mkdir -p "$build/VELMORAN"
# The yardstick beside the game's SDL2.dll, so that both load the same one.
$host-g++-posix -std=c++20 -O2 -Wall -Wextra -static -I"$source" -I"$sdl2/include/SDL2" \
    -o "$stage/../startup_trivial.exe" bench/startup_trivial.cpp -L"$sdl2/lib" -lmingw32 -lSDL2main "$sdl2/lib/libSDL2.dll.a" -mwindows
cp "$stage/SDL2.dll" "$stage/../SDL2.dll"
export WINEPREFIX=$build/wine

# shellcheck source=../tests/e2e/lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
start_xvfb
export SDL_AUDIODRIVER=dummy
# Wine's server and its services keep the display they started on: each
# X server here gets them anew.
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
stop_wine
# The server and its services up, as in a session where Wine already ran.
(cd "$stage" && timeout 300 "$wine_run" cmd.exe /c exit)

read -r -d '' driver <<'PY' || true
import statistics, subprocess, sys, tempfile, time
from Xlib import X, display as xdisplay
from geometry import shown_colour, window_point

wine_run, stage, sheet, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
flat = open(sheet, 'rb').read()
# The tile sheet's palette entry 6, the menu's background (BGRA after the 54-byte header).
background = shown_colour((flat[54 + 4 * 6 + 2], flat[54 + 4 * 6 + 1], flat[54 + 4 * 6]))
programs = {
    'game': ([wine_run, f'{stage}/velmoran.exe'], 'VELMORAN', lambda w, h: window_point(w, h, 2, 2), background),
    'trivial': ([wine_run, f'{stage}/../startup_trivial.exe'], 'startup_trivial', lambda w, h: (w // 2, h // 2),
                (0x20, 0x90, 0x60)),
}
screen = xdisplay.Display()
root = screen.screen().root


def find(name):
    stack = [root]
    while stack:
        window = stack.pop()
        try:
            if window.get_wm_name() == name:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable:
                    return window
            stack.extend(window.query_tree().children)
        except Exception:
            pass
    return None


def once(command, name, point, colour):
    began = time.monotonic()
    said = tempfile.TemporaryFile()
    program = subprocess.Popen(command, cwd=stage, stdout=subprocess.DEVNULL, stderr=said)
    try:
        while time.monotonic() - began < 60:
            window = find(name)
            if window is not None:
                try:
                    geometry = window.get_geometry()
                    x, y = point(geometry.width, geometry.height)
                    data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
                    if (data[2], data[1], data[0]) == colour:
                        return (time.monotonic() - began) * 1000
                except Exception:
                    pass
            time.sleep(0.002)
        window = find(name)
        seen = 'no window'
        if window is not None:
            try:
                geometry = window.get_geometry()
                x, y = point(geometry.width, geometry.height)
                data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
                seen = f'{geometry.width} x {geometry.height}, ({data[2]}, {data[1]}, {data[0]}) at ({x}, {y})'
            except Exception as error:
                seen = f'a window, unreadable: {error!r}'
        ended = program.poll()
        said.seek(0)
        sys.exit(f'{name}: no picture within 60 s ({seen}; expected {colour}); '
                 f'{"running" if ended is None else f"ended with status {ended}"}; stderr: {said.read()[-2000:]!r}')
    finally:
        program.kill()
        program.wait()
        time.sleep(0.5)


times = {name: [] for name in programs}
# A round not counted: a new prefix's first programs are slower.
for name, (command, title, point, colour) in programs.items():
    once(command, title, point, colour)
for _ in range(rounds):
    for name, (command, title, point, colour) in programs.items():
        times[name].append(once(command, title, point, colour))
for name, values in times.items():
    print(f'start-up to the first picture, {name}: median {statistics.median(values):.0f} ms, '
          f'{min(values):.0f}-{max(values):.0f} ms over {rounds} rounds')
print(f'game / trivial: {statistics.median(times["game"]) / statistics.median(times["trivial"]):.2f}')
PY
"$python" -c "$driver" "$wine_run" "$stage" "$source/DATA/TILE.BMP" "$rounds"
stop_xvfb
stop_wine
[ -z "${WINDOWS_BENCH_STARTUP_ONLY:-}" ] || exit 0

# The game idle, with the Wine server's own share over the same run.
mkdir -p "$build/VELMORAN"
cat >"$build/VELMORAN/velmoran" <<WRAPPER
#!/bin/sh
exec "$wine_run" "$stage/velmoran.exe" "\$@"
WRAPPER
chmod +x "$build/VELMORAN/velmoran"
# This prefix's server: the one working in a folder server-DEV-INODE named
# after the prefix's folder (other prefixes may have servers of their own).
server_dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
server_ticks() {
    local pid stat
    for pid in $(pgrep -x 'wineserver(64)?' || true); do
        [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$server_dir" ] && break
        pid=""
    done
    [ -n "$pid" ] || { echo 0; return; }
    stat=$(<"/proc/$pid/stat")
    stat=${stat##*) }
    awk '{ print $12 + $13 }' <<<"$stat"
}
before=$(server_ticks)
started=$(date +%s.%N)
bash bench/idle-cpu.sh 960x720 "$build" 2> >(grep -v XGetInputFocus >&2)
after=$(server_ticks)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$started" -v e="$(date +%s.%N)" \
    'BEGIN { printf "the Wine server over the whole run: %.1f %% of a core\n", 100 * t / hz / (e - s) }'
