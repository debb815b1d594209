#!/usr/bin/env bash
# A program that never calls retrace() still has its frame shown: one that
# only polls kbhit(), one that only reads the tick count and one that only
# computes each fill the frame every half second (tests/e2e/frame_probe.cpp),
# on both drawing paths, and each fill must be in the window 100 ms after it
# was drawn. The window's pixels are read straight from the X server, a few
# at a time (a look takes about a millisecond, where a screenshot takes
# seconds on a busy machine), and looked at again and again until the fill
# shows. A fill is late only when a look that began more than 100 ms after it
# did not see it, and missing only when no look saw it though one began that
# late and ended before the next fill; when the machine is too busy for such
# looks, the fill is not judged. Every fill must come, and at least half of
# those judged on time.
# Usage: display_rule.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
probe="$build/tests/frame_probe"
[ -x "$probe" ] || fail "no program at $probe"

read -r -d '' driver <<'PY' || true
import queue, subprocess, sys, threading, time
from geometry import shown
from window_pixels import WindowPixels

probe, how, work = sys.argv[1], sys.argv[2], sys.argv[3]
STEPS = 8
DEADLINE = 0.1  # seconds from a fill to the window
POINTS = [(0, 0), (319, 0), (160, 100), (0, 199), (319, 199)]

err = open(f'{work}/err', 'w')
program = subprocess.Popen([probe, how, str(STEPS)], stdout=subprocess.PIPE, stderr=err, text=True)
fills = queue.Queue()  # (step, monotonic time of the fill, colour on the screen); None at the end


def read_fills():
    for line in program.stdout:
        step, when, r, g, b = line.split()
        fills.put((int(step), float(when), tuple(shown(int(c) << 2) for c in (r, g, b))))
    fills.put(None)


threading.Thread(target=read_fills, daemon=True).start()
window = subprocess.run(['timeout', '60', 'xdotool', 'search', '--sync', '--onlyvisible', '--name', '^frame_probe$'],
                        capture_output=True, text=True).stdout.split()
if not window:
    sys.exit(f'{how}: no window appeared within 60 s')
pixels = WindowPixels(window[0])

on_time = late = judged = 0
fill = fills.get(timeout=60)
while fill is not None:
    step, when, colour = fill
    looks = []  # (began, ended, saw the fill), in seconds after it
    following = None
    while True:
        began = time.monotonic()
        shows = pixels.frame(POINTS)
        ended = time.monotonic()
        looks.append((began - when, ended - when, all(c == colour for c in shows)))
        if looks[-1][2]:
            break
        try:
            following = fills.get(timeout=0.005)
            break
        except queue.Empty:
            pass
    if following is None:
        following = fills.get(timeout=60)
    if step == 0:  # the window may not be up for the first fill
        fill = following
        continue
    # Looks that ended before the next fill, which may already show instead.
    before_next = following[1] - when if following is not None else float('inf')
    missed_by = [look for look in looks if not look[2] and look[0] > DEADLINE and look[1] < before_next]
    seen = looks[-1] if looks[-1][2] else None
    if seen is None:
        if missed_by:
            sys.exit(f'{how}: fill {step} never reached the window before the next fill: no look saw it, '
                     f'{len(missed_by)} of them begun more than {DEADLINE * 1000:.0f} ms after it '
                     f'(the last {missed_by[-1][0] * 1000:.0f} ms after), the window showing {shows}')
    elif seen[1] <= DEADLINE:
        judged += 1
        on_time += 1
    elif missed_by:
        judged += 1
        late += 1
        print(f'{how}: fill {step} late: not there {missed_by[-1][0] * 1000:.0f} ms after it, '
              f'there {seen[1] * 1000:.0f} ms after')
    fill = following

status = program.wait(timeout=60)
if status != 0:
    sys.exit(f'{how}: status {status}')
if judged == 0:
    sys.exit(f'{how}: no look came around {DEADLINE * 1000:.0f} ms after any fill (machine too busy)')
if on_time * 2 < judged:
    sys.exit(f'{how}: only {on_time} of {judged} fills were in the window {DEADLINE * 1000:.0f} ms after they were drawn')
print(f'{how}: {on_time} of {judged} fills in the window {DEADLINE * 1000:.0f} ms after they were drawn')
PY

start_xvfb
for path in surface renderer; do
    # Mesa's GL driver is unloaded before the leak check runs, so the leak
    # checker can no longer name its one-time allocations to leave them out.
    leaks=1
    [ "$path" = surface ] || leaks=0
    for how in kbhit clock compute; do
        NURV_VIDEO=$path SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
            "$python" -c "$driver" "$probe" "$how" "$work" 2>"$work/verdict" || {
            reason=$(tail -n 1 "$work/verdict")
            [ ! -s "$work/err" ] || reason="$reason; the program's stderr: $(cat "$work/err")"
            fail "$path path, $how: $reason"
        }
        [ ! -s "$work/err" ] || fail "$path path, $how: stderr: $(cat "$work/err")"
    done
done
echo "display rule: every fill shown on both paths"
