# Checks a screenshot of a window that shows the 320 x 200 frame.
# Usage: frame_check.py SHOT PICTURE EXPECTATION
# PICTURE is the BMP whose palette the frame is shown in (the game's tile
# sheet, or the picture nurvview shows); one expectation a line:
#   fx fy tile C R ox oy   PICTURE's pixel (16C + ox, 16R + oy)
#   fx fy index K          palette entry K
#   fx fy not-index K      anything but palette entry K
#   fx fy white-in W H     some pixel of the W x H box is palette entry 15
#   band left|right        the middle of that letterbox band is black
# Exits non-zero with the first expectation that fails.
import sys

from PIL import Image

from geometry import frame_area, shown_colour, window_point

shot = Image.open(sys.argv[1]).convert('RGB')
picture = Image.open(sys.argv[2])
flat = picture.getpalette()
width, height = shot.size


def colour(index):
    return shown_colour(flat[3 * index:3 * index + 3])


def at(fx, fy):
    return shot.getpixel(window_point(width, height, fx, fy))


def band(side):
    left = frame_area(width, height)[0]
    if left < 8:
        sys.exit(f'no letterbox bands in a window of {width} x {height}')
    x = int(left / 2) if side == 'left' else int(width - left / 2)
    return shot.getpixel((x, height // 2))


for line in sys.argv[3].strip().splitlines():
    f = line.split()
    if f[0] == 'band':
        got = band(f[1])
        if got != (0, 0, 0):
            sys.exit(f'{line}: the {f[1]} band shows {got}, expected black')
        continue
    fx, fy, kind = int(f[0]), int(f[1]), f[2]
    if kind == 'white-in':
        w, h = int(f[3]), int(f[4])
        if not any(at(fx + x, fy + y) == colour(15) for x in range(w) for y in range(h)):
            sys.exit(f'{line}: no text there')
        continue
    if kind == 'not-index':
        if at(fx, fy) == colour(int(f[3])):
            sys.exit(f'{line}: frame pixel ({fx}, {fy}) shows palette entry {f[3]}')
        continue
    if kind == 'tile':
        c, r, ox, oy = (int(v) for v in f[3:7])
        want = colour(picture.getpixel((16 * c + ox, 16 * r + oy)))
    else:
        want = colour(int(f[3]))
    got = at(fx, fy)
    if got != want:
        sys.exit(f'{line}: frame pixel ({fx}, {fy}) shows {got}, expected {want}')
