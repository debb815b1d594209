# A land cell among the map's top-left 16 x 12 (the play screen's first
# view), away from its edge, read from the new-game screen's minimap in a
# screenshot; the minimap must show both of its colours and nothing else.
#
# Usage: land_cell.py SCREENSHOT TILE.BMP   prints "x y", the cell's place.
import sys

from PIL import Image

from geometry import shown_colour, window_point

shot = Image.open(sys.argv[1]).convert('RGB')
flat = Image.open(sys.argv[2]).getpalette()
land = shown_colour(flat[6:9])
water = shown_colour(flat[12:15])


def at(fx, fy):
    return shot.getpixel(window_point(*shot.size, fx, fy))


seen = {at(180 + x, 32 + y) for x in range(128) for y in range(128)}
if seen != {land, water}:
    sys.exit(f'minimap colours {seen}')
for y in range(1, 11):
    for x in range(1, 15):
        if at(180 + x, 32 + y) == land:
            print(x, y)
            sys.exit(0)
sys.exit('no land in the first view')
