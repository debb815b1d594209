# Checks frame pixels in a screenshot of the game's window.
# Usage: frame_check.py SHOT SHEET EXPECTATION, one expectation a line:
#   fx fy tile C R ox oy   the sheet's pixel (16C + ox, 16R + oy)
#   fx fy index K          palette entry K of the sheet
#   fx fy not-index K      anything but palette entry K
#   fx fy white-in W H     some pixel of the W x H box is colour 15
# Exits non-zero with the first expectation that fails.
import sys
from PIL import Image

shot = Image.open(sys.argv[1]).convert('RGB')
sheet = Image.open(sys.argv[2])
flat = sheet.getpalette()


def shown(value):  # what 8 -> 6 -> 8 bits makes of a component
    six = value >> 2
    return (six << 2) | (six >> 4)


def colour(index):
    return tuple(shown(c) for c in flat[3 * index:3 * index + 3])


# The 320 x 200 frame fills the largest 4:3 area of the window, centred.
width, height = shot.size
scale = min(width / 320, height / 240)
left, top = (width - 320 * scale) / 2, (height - 240 * scale) / 2


def at(fx, fy):
    return shot.getpixel((int(left + (fx + 0.5) * scale), int(top + (fy + 0.5) * scale * 1.2)))


for line in sys.argv[3].strip().splitlines():
    f = line.split()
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
        want = colour(sheet.getpixel((16 * c + ox, 16 * r + oy)))
    else:
        want = colour(int(f[3]))
    got = at(fx, fy)
    if got != want:
        sys.exit(f'{line}: frame pixel ({fx}, {fy}) shows {got}, expected {want}')
