#!/usr/bin/env bash
# Checks of what scripts/build-windows.sh ships, under Wine in prefixes
# inside the build folder:
#
#   - the player's zip holds exactly the folder velmoran\ with its six files;
#     the programs are 64-bit, velmoran.exe a GUI program with its icon and
#     version, and neither needs a DLL but SDL2.dll and Windows' own;
#   - the installer, run with /S, puts the files under Program Files, makes
#     the Start menu entry (the game, its icon, the install folder as its
#     working folder) and the uninstaller's entry among installed programs;
#     the uninstaller, run with /S, removes all of it;
#   - the zip's game in a real window under Wine and Xvfb, driven by the
#     end-to-end scripts of tests/e2e/ through a build folder of its own
#     whose programs start the .exe files under Wine: the menu's pixels
#     against the tile sheet, New game, Play, a factory built by a click, Q,
#     ESC, Quit with status 0 (game.sh); the loss and its text, and no click
#     carried from the end screen into the menu (end_screen_click.sh); keys
#     of several layouts and a click (window_input.sh, with the windows
#     preset's key_probe.exe); the frame of a program that never calls
#     retrace() in the window on both drawing paths (display_rule.sh, with
#     the windows preset's frame_probe.exe); the close button on every
#     screen with status 0 (shutdown.sh); a missing tile sheet gives status 1
#     and its message on stderr; started as Explorer starts it (no standard
#     error), its message and --help come in a message box;
#   - the installed program, started in its Start menu entry's working
#     folder, shows the menu;
#   - the programmer's zip: a small program built against it with
#     find_package(NURV) and the toolchain file, run headless under Wine,
#     draws what it was asked to.
#
# Usage: tests/windows/run.sh [PACKAGE_DIR]   (default: build-windows, as scripts/build-windows.sh leaves it)
# The probes are BUILD_DIR/tests/*.exe, BUILD_DIR being
# $VELMORAN_WINDOWS_BUILD or build-windows (the windows preset's).
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "${1:-$source/build-windows}" && pwd)
version=$(sed -n 's/^project(VELMORAN VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
host=x86_64-w64-mingw32
wine_run="$source/cmake/wine-run.sh"
python=python3
passed=0

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_build=${VELMORAN_WINDOWS_BUILD:-$source/build-windows}

# DLLs a program may import: Windows' own and SDL2.dll; never the
# compiler's runtime (libstdc++, libgcc, winpthread).
check_imports() {  # program.exe
    local name dlls
    name=$(basename "$1")
    dlls=$($host-objdump -p "$1" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    [ -n "$dlls" ] || fail "$name imports nothing: not a Windows program?"
    local unexpected
    unexpected=$(grep -vxE 'kernel32.dll|msvcrt.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|sdl2.dll' <<<"$dlls" || true)
    [ -z "$unexpected" ] || fail "$name needs DLLs that do not ship: $unexpected"
    grep -q 'file format pei-x86-64' <<<"$($host-objdump -f "$1")" || fail "$name is not a 64-bit Windows program"
}

# --- the player's zip -------------------------------------------------------------------

player_zip="$packages/velmoran-$version-windows-x64.zip"
setup="$packages/velmoran-$version-setup.exe"
[ -f "$player_zip" ] || fail "no $player_zip"
[ -f "$setup" ] || fail "no $setup"
{
    "$python" - "$player_zip" >"$work/zip-files" <<'EOF'
import sys, zipfile
for name in sorted(zipfile.ZipFile(sys.argv[1]).namelist()):
    if not name.endswith('/'):
        print(name)
EOF
    diff -u - "$work/zip-files" <<'FILES' || fail "the player's zip holds other files than these (above)"
velmoran/DATA/TILE.BMP
velmoran/LICENSE.txt
velmoran/README.txt
velmoran/SDL2.dll
velmoran/nurvview.exe
velmoran/velmoran.exe
FILES
    mkdir -p "$work/player"
    "$python" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$player_zip" "$work/player"
    game="$work/player/velmoran"
    cmp -s "$game/DATA/TILE.BMP" "$source/DATA/TILE.BMP" || fail "the zip's DATA/TILE.BMP differs from the tree's"
    for program in velmoran.exe nurvview.exe; do check_imports "$game/$program"; done
    grep -q 'Subsystem.*(Windows GUI)' <<<"$($host-objdump -p "$game/velmoran.exe")" ||
        fail "velmoran.exe is not a GUI program: a console window would open beside it"
    $host-windres -i "$game/velmoran.exe" -O rc >"$work/resources.rc" 2>/dev/null || fail "velmoran.exe has no resources"
    grep -q 'RT_GROUP_ICON' "$work/resources.rc" || fail "velmoran.exe has no icon"
    grep -q "VALUE \"FileVersion\", \"$version\"" "$work/resources.rc" || fail "velmoran.exe's version is not $version"
    # The keys and the options a player reads before anything else.
    for text in "Arrow keys" "ESC" "F11, Alt+Enter" "--fullscreen" "--window WxH" "--help" "--version" "DATA\\TILE.BMP"; do
        grep -qF -- "$text" "$game/README.txt" || fail "README.txt does not name $text"
    done
    grep -q $'\r$' "$game/README.txt" || fail "README.txt has Unix line ends"
    pass "the player's zip: $(stat -c %s "$player_zip") bytes, the six files, GUI program with icon and version $version"
}

# --- the game in a real window, under Wine ----------------------------------------------

# Wine's server and its services end with nothing of them left: the next
# program starts them again on its own display (the services keep the
# display they were started on, and each script has an Xvfb of its own).
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

# Each end-to-end script in a process of its own, with a time limit.
e2e() {  # SCRIPT [LIMIT]
    local started=$SECONDS
    stop_wine
    timeout "${2:-300}" bash "$source/tests/e2e/$1.sh" "$work/e2e-build" "$source" >"$work/$1.log" 2>&1 ||
        fail "under Wine, tests/e2e/$1.sh: $(tail -n 5 "$work/$1.log")"
    pass "under Wine, tests/e2e/$1.sh in $((SECONDS - started)) s: $(tail -n 1 "$work/$1.log")"
}

# A build folder as the end-to-end scripts know one: its programs start the
# zip's velmoran.exe and the windows preset's probes under Wine.
frame_probe="$windows_build/tests/frame_probe.exe"
key_probe="$windows_build/tests/key_probe.exe"
for probe in "$frame_probe" "$key_probe"; do
    [ -f "$probe" ] || fail "no $probe: build the windows preset first (scripts/build-windows.sh)"
done
mkdir -p "$work/e2e-build/VELMORAN" "$work/e2e-build/tests"
cat >"$work/e2e-build/VELMORAN/velmoran" <<WRAPPER
#!/bin/sh
exec "$wine_run" "$game/velmoran.exe" "\$@"
WRAPPER
cat >"$work/e2e-build/tests/key_probe" <<WRAPPER
#!/bin/sh
exec "$wine_run" "$key_probe" "\$@"
WRAPPER
# Wine's monotonic clock is not Linux's CLOCK_MONOTONIC (Wine's runs on the
# raw clock, apart from it by the clock's slewing since boot, a tenth of a
# second or more): each fill is timed again as its line arrives, on
# display_rule.sh's clock.
cat >"$work/e2e-build/tests/frame_probe" <<WRAPPER
#!/bin/bash
set -o pipefail
"$wine_run" "$frame_probe" "\$@" | "$python" -u -c '
import sys, time
for line in sys.stdin:
    words = line.split()
    if len(words) == 5:
        words[1] = f"{time.monotonic():.6f}"
        line = " ".join(words) + "\n"
    sys.stdout.write(line)
    sys.stdout.flush()
'
WRAPPER
chmod +x "$work/e2e-build/VELMORAN/velmoran" "$work/e2e-build/tests/frame_probe" "$work/e2e-build/tests/key_probe"

# A prefix of the package folder's own, made before the first script
# starts a program (making it takes longer than a script waits for a window).
export WINEPREFIX="$packages/wine-e2e"
(cd "$work" && DISPLAY= timeout 300 "$wine_run" cmd.exe /c exit) || fail "no Wine prefix at $WINEPREFIX"
stop_wine

e2e game 180
e2e end_screen_click 180
e2e window_input 180
e2e display_rule 300
SHUTDOWN_E2E_WAYS=close e2e shutdown 300

# A missing tile sheet: status 1 and its message on stderr, never a box
# waited on. Started as Explorer starts it, without a standard error: the
# same message in a box (read and answered by explorer_start.exe), and
# --help.
mkdir -p "$work/empty"
stop_wine
$host-g++-posix -std=c++20 -Wall -Wextra -Werror -O2 -static -o "$work/explorer_start.exe" \
    "$source/tests/windows/explorer_start.cpp" || fail "cannot build explorer_start.exe"
windows_path() { echo "Z:${1//\//\\}"; }
(
    # shellcheck source=../e2e/lib/xvfb.bash
    . "$source/tests/e2e/lib/xvfb.bash"
    trap stop_xvfb EXIT
    start_xvfb
    export SDL_AUDIODRIVER=dummy
    explorer() {  # FOLDER ARGUMENT...
        local folder=$1
        shift
        timeout 120 "$wine_run" "$work/explorer_start.exe" "$(windows_path "$folder")" \
            "$(windows_path "$game/velmoran.exe")" "$@" | tr -d '\r'
    }
    # A missing tile sheet: status 1, its message on stderr, no box waited on.
    status=0
    (cd "$work/empty" && timeout 60 "$wine_run" "$game/velmoran.exe" >/dev/null 2>"$work/err") || status=$?
    [ "$status" = 1 ] || fail "without a tile sheet: status $status, expected 1: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "Cannot open bitmap" ] || fail "without a tile sheet: stderr '$(cat "$work/err")'"
    said=$(explorer "$work/empty")
    [ "$said" = $'box velmoran\ntext Cannot open bitmap\nstatus 1' ] ||
        fail "started from Explorer without a tile sheet: $said"
    said=$(explorer "$work/empty" --help)
    grep -qx 'text usage: velmoran \[--fullscreen\] \[--window WIDTHxHEIGHT\]' <<<"$said" &&
        grep -qx 'text Keys: the arrows scroll the view, Q collects, ESC leaves for the menu,' <<<"$said" &&
        [ "$(tail -n 1 <<<"$said")" = "status 0" ] || fail "started from Explorer with --help: $said"
) || exit 1
pass "without a tile sheet: status 1 and \"Cannot open bitmap\" on stderr, or in a box when started as Explorer starts it; --help in a box"
stop_wine
unset WINEPREFIX

# --- the installer, silently -----------------------------------------------------------

{
    # A prefix of its own, new each run, so nothing from an earlier install counts.
    export WINEPREFIX="$packages/wine-setup"
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    drive_c="$WINEPREFIX/drive_c"
    install_dir="$drive_c/Program Files/VELMORAN"
    shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VELMORAN.lnk"
    uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELMORAN'

    timeout 300 "$wine_run" "$setup" /S || fail "the installer ended with status $?"
    # The installer has ended; its files are in place.
    for file in velmoran.exe nurvview.exe SDL2.dll LICENSE.txt README.txt DATA/TILE.BMP uninstall.exe; do
        [ -f "$install_dir/$file" ] || fail "install: no $file in Program Files\\VELMORAN"
    done
    cmp -s "$install_dir/velmoran.exe" "$game/velmoran.exe" || fail "install: velmoran.exe differs from the zip's"
    [ -f "$shortcut" ] || fail "install: no Start menu entry ($(cd "$drive_c" && find . -name '*.lnk' | head -n 3))"
    # The entry's target, working folder and icon, from the link file.
    "$python" - "$shortcut" >"$work/link" <<'EOF' || fail "install: the Start menu entry cannot be read"
import struct, sys
data = open(sys.argv[1], 'rb').read()
flags = struct.unpack_from('<I', data, 0x14)[0]
at = 0x4C
if flags & 0x1:                      # HasLinkTargetIDList
    at += 2 + struct.unpack_from('<H', data, at)[0]
if flags & 0x2:                      # HasLinkInfo: the local base path
    info = at
    base = struct.unpack_from('<I', data, info + 0x10)[0]
    end = data.index(b'\0', info + base)
    print('target', data[info + base:end].decode('latin-1'))
    at += struct.unpack_from('<I', data, at)[0]
unicode = flags & 0x80
for bit, name in ((0x4, 'name'), (0x8, 'relative'), (0x10, 'workdir'), (0x20, 'arguments'), (0x40, 'icon')):
    if flags & bit:
        count = struct.unpack_from('<H', data, at)[0]
        size = count * (2 if unicode else 1)
        text = data[at + 2:at + 2 + size].decode('utf-16-le' if unicode else 'latin-1')
        print(name, text)
        at += 2 + size
EOF
    grep -qix 'workdir C:\\Program Files\\VELMORAN' "$work/link" ||
        fail "install: the entry's working folder is not the install folder: $(cat "$work/link")"
    grep -qi '^icon C:\\Program Files\\VELMORAN\\velmoran.exe' "$work/link" ||
        fail "install: the entry's icon is not the game's: $(cat "$work/link")"
    grep -Eqi '^(target|relative) .*velmoran\.exe$' "$work/link" ||
        fail "install: the entry does not start velmoran.exe: $(cat "$work/link")"
    "$wine_run" reg query "$uninstall_key" /reg:64 >"$work/key" 2>&1 || fail "install: no uninstall entry: $(cat "$work/key")"
    for value in "DisplayName.*VELMORAN" "DisplayVersion.*$version" "UninstallString.*uninstall.exe" \
                 "QuietUninstallString.*uninstall.exe\" /S" "DisplayIcon.*velmoran.exe"; do
        grep -Eq "$value" "$work/key" || fail "install: the uninstall entry lacks $value: $(cat "$work/key")"
    done
    pass "the installer /S: $(stat -c %s "$setup") bytes, files under Program Files, Start menu entry in the install folder, uninstall entry"

    # The installed game, started in the entry's working folder.
    stop_wine
    workdir=$(sed -n 's/^workdir //Ip' "$work/link" | tr -d '\r\000')
    workdir="$drive_c/${workdir#[Cc]:\\}"
    workdir=${workdir//\\//}
    mkdir -p "$work/installed-build/VELMORAN"
    cat >"$work/installed-build/VELMORAN/velmoran" <<WRAPPER
#!/bin/sh
exec "$wine_run" "$install_dir/velmoran.exe" "\$@"
WRAPPER
    chmod +x "$work/installed-build/VELMORAN/velmoran"
    timeout 180 bash "$source/tests/windows/installed_menu.sh" "$work/installed-build" "$source" "$workdir" \
        >"$work/installed.log" 2>&1 || fail "the installed game: $(tail -n 5 "$work/installed.log")"
    pass "$(tail -n 1 "$work/installed.log")"

    # The uninstaller copies itself away and returns at once; the copy
    # removes everything within a minute.
    timeout 60 "$wine_run" "C:\\Program Files\\VELMORAN\\uninstall.exe" /S || fail "the uninstaller ended with status $?"
    for _ in $(seq 120); do
        [ -e "$install_dir" ] || break
        sleep 0.5
    done
    [ ! -e "$install_dir" ] || fail "uninstall: left $(cd "$install_dir" && find . | head -n 5)"
    [ ! -e "$shortcut" ] || fail "uninstall: left the Start menu entry"
    ! "$wine_run" reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 || fail "uninstall: left the uninstall entry"
    ! "$wine_run" reg query 'HKLM\Software\VELMORAN' /reg:64 >/dev/null 2>&1 || fail "uninstall: left HKLM\\Software\\VELMORAN"
    pass "the uninstaller /S removed the files, the folder, the entry and the registry keys"
    wineserver -k 2>/dev/null || true
    unset WINEPREFIX
}

# --- the programmer's zip -------------------------------------------------------------------

nurv_zip="$packages/nurv-$version-windows-x64.zip"
[ -f "$nurv_zip" ] || fail "no $nurv_zip"
"$python" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$nurv_zip" "$work"
prefix="$work/nurv-$version-windows-x64"
for file in include/NURV/NURV.h include/NURV/FILE/BMP.h include/DOS/dos.h include/DOS/headless.h \
    lib/libnurv.a lib/libnurv_dos.a lib/libnurv_dos_headless.a lib/cmake/NURV/NURVConfig.cmake LICENSE.txt; do
    [ -f "$prefix/$file" ] || fail "the NURV zip has no $file"
done
if [ -f "$prefix/lib/libnurv_dos_sdl.a" ]; then
    for file in include/DOS/sdl.h bin/SDL2.dll lib/libSDL2.dll.a lib/cmake/SDL2/SDL2Config.cmake include/SDL2/SDL.h; do
        [ -f "$prefix/$file" ] || fail "the NURV zip has the window front end but no $file"
    done
fi

# A program of someone else's: a picture in mode 13h through the library on
# the headless front end, read back from video memory and its DAC.
mkdir -p "$work/program"
cat >"$work/program/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(program LANGUAGES CXX)
find_package(NURV CONFIG REQUIRED)
add_executable(program main.cpp)
target_link_libraries(program PRIVATE NURV::nurv NURV::dos_headless)
EOF
cat >"$work/program/main.cpp" <<'EOF'
#include <cstdio>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"

int main() {
    dos::headless::reset();
    nurv::setVideo(0x13);
    nurv::plotLine(0, 0, 319, 199, 9);
    nurv::plotPixel(319, 0, 7);
    unsigned drawn = 0;
    for (unsigned i = 0; i < 64000; ++i) drawn += nurv::videoMemory[i] != 0;
    std::printf("mode %02X drawn %u corner %u diagonal %u\n", unsigned(nurv::getVideo()), drawn,
                unsigned(nurv::videoMemory[319]), unsigned(nurv::videoMemory[199 * 320 + 319]));
    return 0;
}
EOF
cmake -S "$work/program" -B "$work/program/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$work/configure.log" 2>&1 ||
    fail "the NURV zip: configure with find_package(NURV) failed: $(tail -n 20 "$work/configure.log")"
cmake --build "$work/program/build" >"$work/build.log" 2>&1 ||
    fail "the NURV zip: build against it failed: $(tail -n 30 "$work/build.log")"
check_imports "$work/program/build/program.exe"
# Run in the Windows build's prefix when there is one, else a prefix of its own.
if [ -f "$source/build-windows/CMakeCache.txt" ]; then
    export WINEPREFIX="$source/build-windows/wine"
else
    export WINEPREFIX="$work/program/build/wine"
fi
said=$(cd "$work/program/build" && timeout 120 "$wine_run" ./program.exe) || fail "the NURV zip: the program ended with status $?"
said=${said%$'\r'}
[ "$said" = "mode 13 drawn 321 corner 7 diagonal 9" ] || fail "the NURV zip: the program said '$said'"
pass "the NURV zip: $(stat -c %s "$nurv_zip") bytes; a program built with find_package(NURV) runs under Wine"

echo "windows: $passed passed, 0 failed"
