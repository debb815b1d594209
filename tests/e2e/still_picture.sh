#!/usr/bin/env bash
# A still picture is drawn again after a resize or an uncover, whatever the
# program does meanwhile: a program draws a pattern once
# (tests/e2e/frame_probe.cpp) and then only polls the keyboard, waits for a
# key, reads the clock, computes, sleeps in delay() or presents again and
# again; its window is made smaller, then larger, then covered by another
# window and uncovered. Each time, within a second, the window must show the
# pattern laid out for its size now, with black bands beside it, on both
# drawing paths.
# Usage: still_picture.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
probe="$build/tests/frame_probe"
[ -x "$probe" ] || fail "no program at $probe"

read -r -d '' driver <<'PY' || true
import subprocess, sys, time
from Xlib import X
from geometry import frame_area, shown
from window_pixels import WindowPixels

probe, how, work = sys.argv[1], sys.argv[2], sys.argv[3]
SECONDS = 120  # longer than the checks take on a busy machine
POLLS = how in ('kbhit', 'getch', 'retrace')  # a quit request ends it; the others are killed

err = open(f'{work}/err', 'w')
program = subprocess.Popen([probe, 'pattern', how, str(SECONDS)], stdout=subprocess.PIPE, stderr=err, text=True)
if program.stdout.readline().strip() != 'drawn':
    sys.exit(f'{how}: the probe drew nothing')
found = subprocess.run(['timeout', '30', 'xdotool', 'search', '--sync', '--onlyvisible', '--name', '^frame_probe$'],
                       capture_output=True, text=True).stdout.split()
if not found:
    sys.exit(f'{how}: no window appeared')
window = int(found[0])
pixels = WindowPixels(window)

POINTS = [(x, y) for x in (0, 37, 101, 160, 222, 283, 319) for y in (0, 1, 2, 3, 66, 99, 131, 198, 199)]


def expected(fx, fy):
    i = (fx + 64 * (fy % 4)) & 255
    return tuple(shown(c << 2) for c in (i & 63, (i >> 2) & 63, 63 - (i & 63)))


def wrong():
    """What the window shows that it should not, or None."""
    width, height = pixels.size()
    for (fx, fy), colour in zip(POINTS, pixels.frame(POINTS)):
        if colour != expected(fx, fy):
            return f'frame pixel ({fx}, {fy}) shows {colour}, not {expected(fx, fy)}, in a window of {width} x {height}'
    left, top, _ = frame_area(width, height)
    bands = []
    if left >= 4:
        bands += [(int(left / 2), height // 2), (int(width - left / 2), height // 2)]
    if top >= 4:
        bands += [(width // 2, int(top / 2)), (width // 2, int(height - top / 2))]
    for x, y in bands:
        if pixels.at(x, y) != (0, 0, 0):
            return f'the band at ({x}, {y}) shows {pixels.at(x, y)}, not black, in a window of {width} x {height}'
    return None


def expect(after, size=None):
    deadline = time.monotonic() + 1.0
    while True:
        problem = wrong()
        if size and pixels.size() != size:
            problem = f'the window is {pixels.size()}, not yet {size}'
        if problem is None:
            return
        if time.monotonic() > deadline:
            sys.exit(f'{how}: {after}: {problem}')
        time.sleep(0.02)


def resize(width, height):
    subprocess.run(['xdotool', 'windowsize', str(window), str(width), str(height)], check=True)
    expect(f'resized to {width} x {height}', (width, height))


expect('drawn')
resize(500, 460)   # smaller, bands above and below
resize(1100, 700)  # larger, bands beside
display = pixels.display
root = display.screen().root
place = pixels.window.translate_coords(root, 0, 0)
width, height = pixels.size()
cover = root.create_window(-place.x, -place.y, width, height, 0, display.screen().root_depth, X.InputOutput,
                           X.CopyFromParent, background_pixel=display.screen().white_pixel, override_redirect=True)
cover.map()
display.sync()
time.sleep(0.3)
cover.destroy()
display.sync()
expect('uncovered')
if POLLS:
    program.terminate()
    status = program.wait(timeout=30)
    if status != 0:
        sys.exit(f'{how}: status {status} after SIGTERM')
else:
    program.kill()
    program.wait()
print(f'{how}: the picture drawn again after each resize and the uncover')
PY

start_xvfb
for path in surface renderer; do
    leaks=1  # Mesa's GL driver hides its one-time allocations from the leak check
    [ "$path" = surface ] || leaks=0
    for how in kbhit getch clock compute delay retrace; do
        NURV_VIDEO=$path SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
            "$python" -c "$driver" "$probe" "$how" "$work" 2>"$work/verdict" || {
            reason=$(tail -n 1 "$work/verdict")
            [ ! -s "$work/err" ] || reason="$reason; the program's stderr: $(cat "$work/err")"
            fail "$path path, $how: $reason"
        }
        [ ! -s "$work/err" ] || fail "$path path, $how: stderr: $(cat "$work/err")"
    done
done
echo "still picture: drawn again after resizes and an uncover on both paths, whatever the program did"
