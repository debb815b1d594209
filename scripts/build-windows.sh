#!/usr/bin/env bash
# Cross-builds the game and NURV for 64-bit Windows on Debian, with Debian's
# mingw-w64 in its POSIX thread model:
#
#   build-windows/            the preset `windows`: everything that builds for
#                             Windows today, unit tests included (tests/windows/run.sh runs them)
#   build-windows-package/    the preset `windows-package`: what ships, nothing else
#   build-windows/velmoran-VERSION-windows-x64.zip    the game for players
#   build-windows/velmoran-VERSION-setup.exe          its installer
#   build-windows/nurv-VERSION-windows-x64.zip        NURV for programmers
#
# Installs what is missing, then builds SDL2 and GoogleTest for Windows once
# into a cache outside the tree (${XDG_CACHE_HOME:-~/.cache}/velmoran, or
# $VELMORAN_CACHE), reused by later runs. SDL2's source is Debian's own
# source package of the version the Linux build uses, taken with apt-get
# source through a deb-src entry of its own; nothing comes from anywhere but
# Debian's archive.
#
# Usage: scripts/build-windows.sh [--deps-only] [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

deps_only=false
tests=true
for argument in "$@"; do
    case "$argument" in
        --deps-only) deps_only=true ;;
        --no-tests) tests=false ;;
        *) echo "usage: $0 [--deps-only] [--no-tests]" >&2; exit 2 ;;
    esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
jobs=$(nproc)
host=x86_64-w64-mingw32
toolchain="$source/cmake/mingw-w64-x86_64.cmake"
cache=${VELMORAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmoran}

say() { echo "build-windows: $*" >&2; }

bash scripts/deps.sh windows

# --- SDL2's source, from Debian's source package ------------------------------------

# The version the Linux build links: the installed libsdl2-dev, else the
# one Debian would install.
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)
[ -n "$sdl_version" ] || sdl_version=$(apt-cache policy libsdl2-dev | awk '/Candidate:/ { print $2 }')
[ -n "$sdl_version" ] && [ "$sdl_version" != "(none)" ] || { say "no libsdl2-dev version known to apt"; exit 1; }
sdl_prefix="$cache/$host/sdl2-$sdl_version"
gtest_prefix="$cache/$host/googletest-$(dpkg-query -W -f='${Version}' googletest)"

# A deb-src entry of its own for the archive and release the system's own
# Debian entries name, unless one already offers the source.
add_source_entry() {
    apt-cache showsrc libsdl2 2>/dev/null | grep -qxF "Version: $sdl_version" && return 0
    local uri="" suite
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $2 !~ /^\[/ && $2 ~ /debian\/?$/ { print $2; exit }' /etc/apt/sources.list)
    fi
    uri=${uri:-http://deb.debian.org/debian}
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    say "adding /etc/apt/sources.list.d/velmoran-src.sources (deb-src $uri $suite main)"
    $sudo tee /etc/apt/sources.list.d/velmoran-src.sources >/dev/null <<EOF
# SDL2's source for the Windows build (scripts/build-windows.sh).
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
}

# --- SDL2 for Windows: built once -----------------------------------------------------

build_sdl2() {
    [ -f "$sdl_prefix/.built" ] && return 0
    add_source_entry
    local work="$cache/src/sdl2-$sdl_version"
    rm -rf "$work" && mkdir -p "$work"
    say "fetching libsdl2 $sdl_version's source with apt-get source"
    (cd "$work" && apt-get source -qq "libsdl2=$sdl_version" >apt-get-source.log 2>&1) ||
        { cat "$work/apt-get-source.log" >&2; exit 1; }
    local tree
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
    [ -f "$tree/CMakeLists.txt" ] || { say "no SDL2 source tree in $work"; exit 1; }

    # What a window, its picture, the keyboard, the mouse and the speaker
    # need; no game controllers, haptics, sensors, Vulkan, OpenGL ES or
    # HID devices.
    say "cross-building SDL2 into $sdl_prefix"
    local start=$SECONDS
    rm -rf "$sdl_prefix"
    cmake -S "$tree" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
        -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
        -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_RENDER_VULKAN=OFF \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; exit 1; }
    cmake --install "$work/build" --strip >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
    # The licence travels with the DLL.
    cp "$tree/LICENSE.txt" "$sdl_prefix/SDL2-LICENSE.txt"
    say "SDL2 built in $((SECONDS - start)) s"
    rm -rf "$work/build"
    touch "$sdl_prefix/.built"
}

# --- GoogleTest for Windows, from Debian's googletest sources --------------------------

build_gtest() {
    [ -f "$gtest_prefix/.built" ] && return 0
    local work="$cache/src/googletest-build"
    say "cross-building GoogleTest into $gtest_prefix"
    rm -rf "$work" "$gtest_prefix"
    cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF \
        >"$work.log" 2>&1 || { tail -n 40 "$work.log" >&2; exit 1; }
    cmake --build "$work" -j "$jobs" >"$work.log" 2>&1 || { tail -n 40 "$work.log" >&2; exit 1; }
    cmake --install "$work" >"$work.log" 2>&1 || { tail -n 40 "$work.log" >&2; exit 1; }
    rm -rf "$work" "$work.log"
    touch "$gtest_prefix/.built"
}

mkdir -p "$cache/src"
build_sdl2
build_gtest
$deps_only && exit 0

# --- the tree ----------------------------------------------------------------------------

prefixes="$sdl_prefix;$gtest_prefix"
if $tests; then
    cmake --preset windows -DCMAKE_PREFIX_PATH="$prefixes" >/dev/null
    cmake --build --preset windows
fi
cmake --preset windows-package -DCMAKE_PREFIX_PATH="$sdl_prefix" >/dev/null
cmake --build --preset windows-package
cmake --build --preset windows-package --target windows_packages | grep -v '^-- Install'
ls -l build-windows/*.zip build-windows/*setup.exe 2>/dev/null || true
