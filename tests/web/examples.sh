#!/usr/bin/env bash
# NURV for web pages as a program outside the tree takes it: built with
# emscripten and installed (component nurv-dev) into BUILD_DIR/prefix, then
# the examples built against that package as web sites
# (BUILD_DIR/examples/lines-site/, ...), with warnings as errors.
# Usage: tests/web/examples.sh BUILD_DIR
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
mkdir -p "$1"
build=$(cd "$1" && pwd)
# Debian's emscripten runs its JavaScript tools with node's modules from here.
export NODE_PATH=/usr/share/nodejs

configure() {  # cmake arguments...: emcmake says what it runs on stderr; shown only on failure
    emcmake cmake "$@" >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
}

configure -S "$source" -B "$build/nurv" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORAN_GAME=OFF -DVELMORAN_TESTS=OFF -DNURV_SDL=OFF
cmake --build "$build/nurv"
rm -rf "$build/prefix"
cmake --install "$build/nurv" --prefix "$build/prefix" --component nurv-dev >/dev/null
for file in include/DOS/web.h lib/libnurv_dos_web.a lib/cmake/NURV/NURVWebSite.cmake \
    share/NURV/web/nurv_page.js share/NURV/web/nurv_worker.js; do
    [ -f "$build/prefix/$file" ] || { echo "examples.sh: the package has no $file" >&2; exit 1; }
done

# find_package looks only inside emscripten's own root unless told where.
configure -S "$source/examples" -B "$build/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNURV_DIR="$build/prefix/lib/cmake/NURV" -DCMAKE_CXX_FLAGS=-Werror
cmake --build "$build/examples"
for site in lines mouse; do
    for file in index.html nurv_page.js nurv_worker.js manifest.webmanifest "$site.js" "$site.wasm"; do
        [ -f "$build/examples/$site-site/$file" ] || { echo "examples.sh: $site's site has no $file" >&2; exit 1; }
    done
done
