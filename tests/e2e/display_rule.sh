#!/usr/bin/env bash
# A program that never calls retrace() still has its frame shown: one that
# only polls kbhit(), one that only reads the tick count and one that only
# computes each fill the frame every half second (tests/e2e/frame_probe.cpp),
# on both drawing paths, and each fill must be in the window 100 ms after it
# was drawn. A busy machine may delay a screenshot or the display; a fill
# that is late is looked for again until the next one, and must come.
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
from PIL import Image
from geometry import shown, window_point

probe, how, work = sys.argv[1], sys.argv[2], sys.argv[3]
STEPS = 8
POINTS = [(0, 0), (319, 0), (160, 100), (0, 199), (319, 199)]

err = open(f'{work}/err', 'w')
program = subprocess.Popen([probe, how, str(STEPS)], stdout=subprocess.PIPE, stderr=err, text=True)
fills = queue.Queue()  # (step, monotonic time of the fill, colour on the screen)


def read_fills():
    for line in program.stdout:
        step, when, r, g, b = line.split()
        fills.put((int(step), float(when), tuple(shown(int(c) << 2) for c in (r, g, b))))
    fills.put(None)


threading.Thread(target=read_fills, daemon=True).start()
window = subprocess.run(['timeout', '20', 'xdotool', 'search', '--sync', '--onlyvisible', '--name', '^frame_probe$'],
                        capture_output=True, text=True).stdout.split()
if not window:
    sys.exit(f'{how}: no window appeared')
shot = f'{work}/{how}.png'


def shows(colour):
    subprocess.run(['import', '-window', window[0], shot], stderr=subprocess.DEVNULL)
    picture = Image.open(shot).convert('RGB')
    return all(picture.getpixel(window_point(*picture.size, fx, fy)) == colour for fx, fy in POINTS)


on_time = judged = 0
fill = fills.get(timeout=20)
while fill is not None:
    step, when, colour = fill
    following = None
    time.sleep(max(0.0, when + 0.1 - time.monotonic()))
    first = True
    while True:
        seen = shows(colour)
        taken = time.monotonic()
        try:
            following = fills.get(timeout=0.02 if not seen else 5)
        except queue.Empty:
            following = 'later'
        ended = following is None or (following != 'later' and following[1] < taken)
        if first and not ended and step > 0:  # the window may not be up for the first fill
            judged += 1
            on_time += seen
        first = False
        if seen:
            break
        if following != 'later':
            if step > 0:
                subprocess.run(['cp', shot, f'{work}/late.png'])
                sys.exit(f'{how}: fill {step} never reached the window before the next fill')
            break
        time.sleep(0.03)
    if following == 'later':
        following = fills.get(timeout=20)
    fill = following

status = program.wait(timeout=20)
if status != 0:
    sys.exit(f'{how}: status {status}')
if judged == 0:
    sys.exit(f'{how}: no screenshot came 100 ms after a fill and before the next (machine too busy)')
if on_time * 2 < judged:
    sys.exit(f'{how}: only {on_time} of {judged} fills were in the window 100 ms after they were drawn')
print(f'{how}: {on_time} of {judged} fills in the window 100 ms after they were drawn')
PY

start_xvfb
for path in surface renderer; do
    # Mesa's GL driver is unloaded before the leak check runs, so the leak
    # checker can no longer name its one-time allocations to leave them out.
    leaks=1
    [ "$path" = surface ] || leaks=0
    for how in kbhit clock compute; do
        NURV_VIDEO=$path SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
            "$python" -c "$driver" "$probe" "$how" "$work" ||
            { keep_for_diagnosis "$work"/*.png 2>/dev/null || true; fail "$path path, $how: $(cat "$work/err")"; }
        [ ! -s "$work/err" ] || fail "$path path, $how: stderr: $(cat "$work/err")"
    done
done
echo "display rule: every fill shown on both paths"
