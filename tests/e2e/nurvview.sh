#!/usr/bin/env bash
# nurvview in a real window under Xvfb: the picture in its own colours at the
# top left with an outline, the 4:3 letterbox, ESC and the quit signals, and
# the command-line failures.
# Usage: nurvview.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
# shellcheck source=lib/setup.bash
. "$source/tests/e2e/lib/setup.bash"
# shellcheck source=lib/window.bash
. "$lib/window.bash"
viewer="$build/tools/nurvview"
[ -x "$viewer" ] || fail "no program at $viewer"

# A 64 x 32 picture: left half colour 1, right half colour 2 above colour 3;
# colour 4 (white) is in the palette only, the one that stands out. And a
# 63 x 21 PCX, whose scan lines carry a byte of padding each: first column
# colour 5, last row 6, last column 7, the rest 1; its palette as a BMP too.
"$python" - "$work" <<'EOF'
import sys
from PIL import Image
work = sys.argv[1]
palette = [0, 0, 0, 201, 42, 43, 44, 202, 45, 46, 47, 222, 255, 255, 255,
           90, 20, 160, 250, 180, 20, 20, 160, 170] + [0] * (248 * 3)
picture = Image.new('P', (64, 32))
picture.putpalette(palette)
pixels = picture.load()
for y in range(32):
    for x in range(64):
        pixels[x, y] = 1 if x < 32 else (2 if y < 16 else 3)
picture.save(work + '/picture.bmp')
odd = Image.new('P', (63, 21))
odd.putpalette(palette)
pixels = odd.load()
for y in range(21):
    for x in range(63):
        pixels[x, y] = 7 if x == 62 else 6 if y == 20 else 5 if x == 0 else 1
odd.save(work + '/odd.pcx')
odd.save(work + '/odd-palette.bmp')
# A raw sound file: 440 Hz, then 880 Hz, then a silent step.
open(work + '/sound.raw', 'wb').write(bytes([15, 15, 29, 29, 0]))
# A BMP whose info header size no reader knows.
open(work + '/refused.bmp', 'wb').write(b'BM' + bytes(12) + (99).to_bytes(4, 'little') + bytes(40))
EOF

# --- the command line, no window needed -------------------------------------------

status=0
env -u DISPLAY "$viewer" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "no arguments: status $status, expected 2"
grep -q '^usage: nurvview \[--fullscreen\] \[--window WIDTHxHEIGHT\] PICTURE \[SOUND\]$' "$work/err" || fail "no usage line: $(cat "$work/err")"

status=0
env -u DISPLAY "$viewer" "$work/missing.bmp" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "missing picture: status $status, expected 1"
grep -q "^nurvview: cannot open $work/missing.bmp: " "$work/err" || fail "missing picture: $(cat "$work/err")"

status=0
env -u DISPLAY "$viewer" "$work/refused.bmp" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "refused picture: status $status, expected 1"
[ "$(cat "$work/err")" = "nurvview: cannot read $work/refused.bmp: BMP header result -2" ] ||
    fail "refused picture: $(cat "$work/err")"

status=0
env -u DISPLAY "$viewer" "$work/picture.bmp" "$work/missing.raw" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "missing sound: status $status, expected 1"

# --- in a window ------------------------------------------------------------------

start_xvfb

# The frame shows the fixture's palette.
frame_palette="$work/picture.bmp"

# Starts the viewer on the fixture and sets `window` to its window id.
start_viewer() {
    "$viewer" "$work/picture.bmp" "$work/sound.raw" >"$work/out" 2>"$work/err" &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^nurvview' | head -n 1) ||
        fail "no nurvview window appeared: $(cat "$work/err")"
}

start_viewer
geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Geometry: 960x720' <<<"$geometry" || fail "window is not 960 x 720: $geometry"
# The picture one pixel in from the top left, every pixel of it shown, the
# outline (colour 4) around it.
check_window picture "
1 1 index 1
1 20 index 1
20 1 index 1
32 31 index 1
33 1 index 2
61 12 index 2
41 20 index 3
64 32 index 3
0 0 index 4
0 20 index 4
20 0 index 4
65 20 index 4
20 33 index 4
65 33 index 4
100 100 index 0
319 199 index 0"

# Wider than 4:3: bands left and right, the picture at the left edge of the
# frame. (At the screen's corner, so that the whole window is on the screen.)
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1200 720
check_window wide "
band left
band right
10 10 index 1
49 25 index 3
65 20 index 4"

# Keys that are not ESC leave it running; ESC ends it with status 0.
xdotool windowfocus --sync "$window"
xdotool key --delay 50 q Up F1
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "a key other than ESC ended nurvview"
xdotool key Escape
wait_for_exit "$program_pid" 10
program_pid=""
[ "$exit_status" = 0 ] || fail "ESC: status $exit_status, expected 0"
[ ! -s "$work/err" ] || fail "stderr after ESC: $(cat "$work/err")"

# A PCX of odd width: every scan line's padding byte decoded, so the last
# row is shown to its end and no row is shifted.
"$viewer" "$work/odd.pcx" >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^nurvview' | head -n 1) ||
    fail "no nurvview window appeared: $(cat "$work/err")"
frame_palette="$work/odd-palette.bmp"
check_window odd-pcx "
1 1 index 5
1 15 index 5
1 21 index 6
2 1 index 1
40 11 index 1
63 1 index 7
63 15 index 7
62 21 index 6
63 21 index 7
0 0 index 4
64 22 index 4
32 22 index 4
100 100 index 0"
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 10
program_pid=""
[ "$exit_status" = 0 ] || fail "odd PCX: status $exit_status, expected 0"
[ ! -s "$work/err" ] || fail "stderr of the odd PCX: $(cat "$work/err")"
frame_palette="$work/picture.bmp"

# SIGTERM and SIGINT take the same way out as the close button.
for signal in TERM INT; do
    start_viewer
    check_window "sig$signal" "10 10 index 1"
    kill "-$signal" "$program_pid"
    wait_for_exit "$program_pid" 10
    program_pid=""
    [ "$exit_status" = 0 ] || fail "SIG$signal: status $exit_status, expected 0"
    [ ! -s "$work/err" ] || fail "stderr after SIG$signal: $(cat "$work/err")"
done

# The speaker: a raw sound file of bytes 15 is a 450 Hz square wave. SDL's
# disk driver stands in for a sound card and records what would be heard.
"$python" -c "open('$work/tone.raw', 'wb').write(bytes([15] * 64))"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw" \
    "$viewer" "$work/picture.bmp" "$work/tone.raw" >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^nurvview' | head -n 1) ||
    fail "no nurvview window appeared: $(cat "$work/err")"
sleep 1
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit "$program_pid" 10
program_pid=""
[ "$exit_status" = 0 ] || fail "sound: status $exit_status, expected 0"
[ -s "$work/heard.raw" ] || fail "sound: nothing reached the audio device"
"$python" - "$work/heard.raw" <<'EOF' || fail "sound: not a 450 Hz square wave"
import struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data)
sounding = [i for i, s in enumerate(samples) if s != 0]
if len(sounding) < 4800:
    sys.exit(f'only {len(sounding)} sounding samples')
wave = samples[sounding[0]:sounding[-1] + 1]
if len(set(wave)) != 2 or min(wave) != -max(wave):
    sys.exit(f'levels {sorted(set(wave))[:6]}')
rises = sum(1 for a, b in zip(wave, wave[1:]) if a < 0 < b)
rate = 48000  # the rate the front end asks for; the disk driver takes it
hz = rises / (len(wave) / rate)
if not 440 <= hz <= 460:
    sys.exit(f'{hz:.1f} Hz')
EOF

echo "nurvview e2e: passed"
