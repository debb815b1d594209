#!/usr/bin/env bash
# Runs a Windows program under Wine, for CMake (CMAKE_CROSSCOMPILING_EMULATOR:
# build-time tools, test discovery, ctest) and the Windows test scripts.
#
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# The Wine prefix is $WINEPREFIX when set, otherwise `wine` in the build
# folder the program lies in (the nearest folder up holding CMakeCache.txt),
# never ~/.wine; it is made on first use. Wine's own messages are off.
set -euo pipefail

program=$1
folder=$(cd "$(dirname "$program")" && pwd)
while [ "$folder" != / ] && [ ! -f "$folder/CMakeCache.txt" ]; do folder=$(dirname "$folder"); done
if [ -z "${WINEPREFIX:-}" ]; then
    [ "$folder" != / ] || { echo "wine-run.sh: $program is in no build folder; set WINEPREFIX" >&2; exit 125; }
    export WINEPREFIX="$folder/wine"
fi
# A program of a build folder finds the build's SDL2.dll (PREFIX/bin, from
# SDL2_DIR = PREFIX/lib/cmake/SDL2) where Windows looks last, on the path.
if [ "$folder" != / ]; then
    sdl2_dir=$(sed -n 's/^SDL2_DIR:[A-Z]*=//p' "$folder/CMakeCache.txt")
    if [ -n "$sdl2_dir" ] && [ -f "$sdl2_dir/../../../bin/SDL2.dll" ]; then
        sdl2_bin=$(cd "$sdl2_dir/../../../bin" && pwd)
        export WINEPATH="Z:${sdl2_bin//\//\\}${WINEPATH:+;$WINEPATH}"
    fi
fi
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No dialogs from Wine itself: no Mono or Gecko download offers, no crash window.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Debian's 64-bit loader; elsewhere whichever wine64 or wine is on PATH.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINELOADER="$wine"

# The prefix is made once, by whichever run comes first. Every run then
# finds the prefix's server and its services up before it starts: the first
# program of a server starts the services, which keep that program's
# standard output and error open for as long as the server lives (ctest,
# reading them to their end, would wait for ever), and programs started
# together while no server runs race to start one. So the server and its
# services are started under a lock, with nothing of ours open, and the
# server outlives each program by half a minute.
mkdir -p "$WINEPREFIX"
(
    flock 9
    exec </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/.made" ]; then
        DISPLAY= "$wine" wineboot -i 9>&- || true
        wineserver -w || true
        # A crashing program ends with its status instead of a dialog.
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f 9>&- || true
        wineserver -w || true
        touch "$WINEPREFIX/.made"
    fi
    # The lock is not the server's to keep; status 2: one runs already.
    if wineserver -p30 9>&-; then
        "$wine" cmd.exe /c exit 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
