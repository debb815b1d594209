#!/usr/bin/env bash
# NURV as another program takes it: installed into a temporary prefix, the
# examples built from there with find_package(NURV) and again with a
# pkg-config compile line, each example run headless for a bounded time with
# its result checked, showpic in a real window under Xvfb, and the tree taken
# into an outside project with add_subdirectory.
# Usage: tests/consumer/run.sh [BUILD_DIR]   (default: build, configured and built)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
# shellcheck source=../e2e/lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
# shellcheck source=../e2e/lib/window.bash
. "$lib/window.bash"

jobs=$(nproc)
prefix="$work/prefix"

# --- install -------------------------------------------------------------------

cmake --install "$build" --prefix "$prefix" --component nurv-dev >/dev/null
for file in include/NURV/NURV.h include/NURV/FILE/BMP.h include/NURV/FILE/PCX.h \
    include/NURV/FILE/PAL.h include/NURV/FILE/TIFF.h include/DOS/dos.h include/DOS/keys.h \
    include/DOS/sdl.h include/DOS/headless.h include/DOS/machine.h lib/cmake/NURV/NURVConfig.cmake lib/cmake/NURV/NURVConfigVersion.cmake \
    lib/pkgconfig/nurv.pc lib/pkgconfig/nurv-sdl.pc lib/pkgconfig/nurv-headless.pc \
    lib/libnurv.a lib/libnurv_dos.a lib/libnurv_dos_sdl.a lib/libnurv_dos_headless.a; do
    [ -f "$prefix/$file" ] || fail "install: no $file"
done
# The development component holds nothing of the game.
stray=$(cd "$prefix" && find . -type f ! -path './include/*' ! -path './lib/*')
[ -z "$stray" ] || fail "install: files outside include/ and lib/ in nurv-dev: $stray"

# --- build the examples: CMake package, then pkg-config ------------------------------

cmake -S "$source/examples" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS=-Werror >"$work/configure.log" 2>&1 ||
    fail "examples: configure with find_package(NURV) failed: $(cat "$work/configure.log")"
cmake --build "$work/cmake" -j "$jobs" >"$work/build.log" 2>&1 ||
    fail "examples: build against the package failed: $(tail -n 30 "$work/build.log")"

# The headers need C++17, which clang 14 does not take by default.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags=$(pkg-config --cflags --libs nurv-sdl nurv-headless)
for compiler in g++ clang++; do
    command -v "$compiler" >/dev/null || continue
    mkdir -p "$work/pc-$compiler"
    for example in showpic lines tune mouse; do
        # shellcheck disable=SC2086
        "$compiler" -std=c++17 -Wall -Wextra -Werror -o "$work/pc-$compiler/$example" \
            "$source/examples/$example.cpp" "$source/examples/front_end.cpp" $flags 2>"$work/pc.log" ||
            fail "examples: $example with $compiler and pkg-config failed: $(cat "$work/pc.log")"
    done
done

# --- fixtures ------------------------------------------------------------------------

# Two 37 x 23 pictures, each pixel its own index: a PCX, whose scan lines are
# rounded up to 38 bytes, and an 8-bit BMP, whose rows carry filler. A tune
# of four steps: 300 Hz, 600 Hz, a rest, 990 Hz.
"$python" - "$work" <<'EOF'
import sys
from PIL import Image
work = sys.argv[1]
picture = Image.new('P', (37, 23))
palette = []
for i in range(256):
    palette += [(i * 37) % 256, (i * 91 + 40) % 256, (i * 53 + 90) % 256]
picture.putpalette(palette)
pixels = picture.load()
for y in range(23):
    for x in range(37):
        pixels[x, y] = 1 + (x * 7 + y * 13) % 255
picture.save(work + '/odd.pcx')
picture.save(work + '/odd.bmp')
open(work + '/tune.raw', 'wb').write(bytes([10, 20, 0, 33]))
EOF
[ "$(od -An -tu2 -j66 -N2 "$work/odd.pcx" | tr -d ' ')" = 38 ] || fail "fixture: the PCX's scan lines are not 38 bytes"

# --- run each example headless -------------------------------------------------------

# Runs example $2 from folder $1 headless with the rest of the arguments;
# its output in $work/out, $work/err, its status in `status`.
run_headless() {
    local bin=$1 example=$2
    shift 2
    status=0
    timeout 60 "$bin/$example" --headless "$@" >"$work/out" 2>"$work/err" || status=$?
}

check_examples() {
    local bin=$1 how=$2 picture
    for picture in odd.pcx odd.bmp; do
        run_headless "$bin" showpic --ticks 3 --screenshot "$work/shot.ppm" "$work/$picture"
        [ "$status" = 0 ] || fail "$how showpic $picture: status $status: $(cat "$work/err")"
        "$python" - "$work/shot.ppm" "$work/$picture" <<'EOF' || fail "$how showpic $picture: wrong screen"
import sys
from geometry import shown_colour
from PIL import Image
shot, picture = Image.open(sys.argv[1]), Image.open(sys.argv[2])
rgb = picture.convert('RGB')
background = shown_colour(picture.getpalette()[0:3])  # palette index 0
for y in range(200):
    for x in range(320):
        want = shown_colour(rgb.getpixel((x, y))) if x < 37 and y < 23 else background
        if shot.getpixel((x, y)) != want:
            sys.exit(f'pixel ({x}, {y}) is {shot.getpixel((x, y))}, expected {want}')
EOF
    done

    run_headless "$bin" showpic "$work/missing.bmp"
    [ "$status" = 1 ] || fail "$how showpic of a missing file: status $status, expected 1"
    grep -q "^showpic: cannot read $work/missing.bmp$" "$work/err" || fail "$how showpic: $(cat "$work/err")"
    run_headless "$bin" showpic
    [ "$status" = 2 ] || fail "$how showpic without a picture: status $status, expected 2"

    # One shape a tick at most: a loop that did not wait on the clock would
    # draw thousands.
    run_headless "$bin" lines --ticks 20 --screenshot "$work/shot.ppm"
    [ "$status" = 0 ] || fail "$how lines: status $status: $(cat "$work/err")"
    read -r lines _ _ polygons _ _ ticks _ <"$work/out" || true
    [[ "$lines $polygons $ticks" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "$how lines: said $(cat "$work/out")"
    (( ticks >= 19 && lines + polygons >= 1 && lines + polygons <= ticks + 1 )) ||
        fail "$how lines: $lines lines and $polygons polygons in $ticks ticks"
    "$python" - "$work/shot.ppm" <<'EOF' || fail "$how lines: wrong screen"
import sys
from PIL import Image
from geometry import shown
# The sixteen colours the machine's default palette starts with, 6 bits each.
cga = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
       (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
       (63, 21, 63), (63, 63, 21), (63, 63, 63)]
inks = {tuple(shown(c << 2) for c in colour) for colour in cga[1:]}
drawn = [p for p in Image.open(sys.argv[1]).getdata() if p != (0, 0, 0)]
if len(drawn) < 100:
    sys.exit(f'only {len(drawn)} pixels drawn')
strange = {p for p in drawn if p not in inks}
if strange:
    sys.exit(f'colours other than the inks: {sorted(strange)[:4]}')
EOF

    # Each step one tone in file order, looping through the rewind; silence
    # at the end.
    run_headless "$bin" tune --ticks 12 --speaker "$work/speaker" "$work/tune.raw"
    [ "$status" = 0 ] || fail "$how tune: status $status: $(cat "$work/err")"
    "$python" - "$work/speaker" "$(cat "$work/out")" <<'EOF' || fail "$how tune: wrong tones"
import sys
heard = [float(line) for line in open(sys.argv[1])]
said = sys.argv[2].split()
if len(said) != 2 or said[1] != 'steps' or not 6 <= int(said[0]) <= 13:
    sys.exit(f'said {sys.argv[2]!r} after 12 ticks')
tune, position, sounding, want = [10, 20, 0, 33], 0, False, []
for step in range(int(said[0])):
    if position == len(tune):  # the end of the file: rewound, nothing played
        position = 0
        continue
    byte = tune[position]
    position += 1
    if byte:
        want.append(1193180 / (1193180 // (30 * byte)))
        sounding = True
    elif sounding:
        want.append(0)
        sounding = False
if sounding:
    want.append(0)
if len(heard) != len(want) or any(abs(h - w) > 0.01 for h, w in zip(heard, want)):
    sys.exit(f'heard {heard}, expected {[round(w, 2) for w in want]}')
EOF

    # A drag from (20, 40) to (300, 160): a yellow trail along it, nothing
    # away from it.
    run_headless "$bin" mouse --ticks 40 --drag 20,40,300,160 --screenshot "$work/shot.ppm"
    [ "$status" = 0 ] || fail "$how mouse: status $status: $(cat "$work/err")"
    "$python" - "$work/shot.ppm" <<'EOF' || fail "$how mouse: wrong trail"
import sys
from PIL import Image
from geometry import shown
shot = Image.open(sys.argv[1])
ink = tuple(shown(c << 2) for c in (63, 63, 21))  # palette index 14
on_line = lambda x: 40 + (x - 20) * 120 / 280
for x in range(40, 251):
    if not any(shot.getpixel((x, y)) == ink for y in range(int(on_line(x)) - 2, int(on_line(x)) + 3)):
        sys.exit(f'no ink near ({x}, {on_line(x):.0f})')
for y in range(200):
    for x in range(320):
        if shot.getpixel((x, y)) == ink and abs(y - on_line(x)) > 3:
            sys.exit(f'ink at ({x}, {y}), away from the drag')
EOF
}

check_examples "$work/cmake" "find_package:"
check_examples "$work/pc-g++" "pkg-config:"

# --- showpic in a window -------------------------------------------------------------

start_xvfb
frame_palette="$work/odd.pcx"
SDL_AUDIODRIVER=dummy "$work/cmake/showpic" "$work/odd.pcx" >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^showpic' | head -n 1) ||
    fail "no showpic window appeared: $(cat "$work/err")"
# The corners of the picture, the last row whole, and black around it.
index_at() { echo "$1 $2 index $((1 + ($1 * 7 + $2 * 13) % 255))"; }
check_window showpic "
$(index_at 0 0)
$(index_at 36 0)
$(index_at 0 22)
$(index_at 20 22)
$(index_at 36 22)
37 10 index 0
10 23 index 0
200 100 index 0"
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit "$program_pid" 10
program_pid=""
[ "$exit_status" = 0 ] || fail "showpic in a window: status $exit_status after ESC, expected 0"
[ ! -s "$work/err" ] || fail "showpic in a window: stderr $(cat "$work/err")"

# --- the window front end's ways of ending, built on the package --------------------

# A program with a shmget of its own, exit() after power-on, a return from
# main without power-off, a forked child, SDL and signals set up by the
# program (tests/e2e/lifecycle.sh says what each must do).
g++ -std=c++17 -Wall -Wextra -Werror -o "$work/power_probe" "$source/tests/e2e/power_probe.cpp" \
    $(pkg-config --cflags --libs nurv-sdl) 2>"$work/pc.log" ||
    fail "power_probe against the package failed to build: $(cat "$work/pc.log")"
bash "$source/tests/e2e/lifecycle.sh" "$build" "$source" "$work/power_probe" >"$work/lifecycle.log" 2>&1 ||
    fail "the window front end through the package: $(tail -n 3 "$work/lifecycle.log")"

# --- add_subdirectory from an outside project ----------------------------------------

mkdir -p "$work/outside"
cat >"$work/outside/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(outside LANGUAGES CXX)
add_subdirectory("$source" nurv)
add_executable(outside main.cpp)
target_link_libraries(outside PRIVATE NURV::nurv NURV::dos_headless)
EOF
cat >"$work/outside/main.cpp" <<'EOF'
#include "DOS/headless.h"
#include "NURV/NURV.h"

int main() {
    dos::headless::reset();
    nurv::setVideo(0x13);
    nurv::plotPixel(319, 199, 7);
    return nurv::videoMemory[63999] == 7 && nurv::getVideo() == 0x13 ? 0 : 1;
}
EOF
cmake -S "$work/outside" -B "$work/outside/build" -G Ninja >"$work/outside.log" 2>&1 ||
    fail "add_subdirectory: configure failed: $(cat "$work/outside.log")"
cmake --build "$work/outside/build" -j "$jobs" >"$work/outside.log" 2>&1 ||
    fail "add_subdirectory: build failed: $(tail -n 30 "$work/outside.log")"
"$work/outside/build/outside" || fail "add_subdirectory: the outside program failed"
built=$(cd "$work/outside/build" && ninja -t targets all | sed 's/:.*//')
extra=$(grep -E 'test_|gtest|velmoran|VELMORAN|/tools/|/bench/|/tests/|tilesheet|nurvview' <<<"$built" || true)
[ -z "$extra" ] || fail "add_subdirectory: built more than the libraries: $(head -n 5 <<<"$extra")"
! grep -q '^GTest_DIR' "$work/outside/build/CMakeCache.txt" || fail "add_subdirectory: looked for GoogleTest"

echo "consumer: passed"
