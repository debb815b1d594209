# Where the window shows the 320 x 200 frame, and the colours it shows it in:
# the one place the end-to-end scripts take them from, in Python (import it)
# and in bash (run it).
#
# The frame fills the largest 4:3 area of the window, centred, each frame row
# 1.2 times as tall as a column is wide; the rest of the window is black.
# Area column c shows frame column c * 320 // width, row r frame row
# r * 200 // height, as the front ends draw it (DOS/frontend/frame_placement).
# The DAC holds 6 bits a component, widened to 8 bits on the screen.
#
# Usage from bash: geometry.py WIDTH HEIGHT FX FY [FX FY ...]
#   prints "x y", the window point at the middle of each frame pixel, a line each.
import sys

FRAME_WIDTH, FRAME_HEIGHT = 320, 200


def area(width, height):
    """(left, top, area width, area height) of the frame's 4:3 area, in whole pixels."""
    if width * 3 >= height * 4:
        w, h = height * 4 // 3, height
    else:
        w, h = width, width * 3 // 4
    return (width - w) // 2, (height - h) // 2, w, h


def frame_area(width, height):
    """(left, top, scale) of the frame's area in a width x height window."""
    left, top, w, _ = area(width, height)
    return left, top, w / FRAME_WIDTH


def window_point(width, height, fx, fy):
    """The window pixel at the middle of frame pixel (fx, fy)."""
    left, top, w, h = area(width, height)
    first, end = (fx * w + FRAME_WIDTH - 1) // FRAME_WIDTH, ((fx + 1) * w + FRAME_WIDTH - 1) // FRAME_WIDTH
    upper, lower = (fy * h + FRAME_HEIGHT - 1) // FRAME_HEIGHT, ((fy + 1) * h + FRAME_HEIGHT - 1) // FRAME_HEIGHT
    return left + (first + end - 1) // 2, top + (upper + lower - 1) // 2


def shown(value):
    """What the screen shows of an 8-bit component that went through the DAC."""
    six = value >> 2
    return (six << 2) | (six >> 4)


def shown_colour(rgb):
    return tuple(shown(c) for c in rgb)


if __name__ == '__main__':
    if len(sys.argv) < 5 or len(sys.argv) % 2 == 0:
        sys.exit('usage: geometry.py WIDTH HEIGHT FX FY [FX FY ...]')
    w, h = int(sys.argv[1]), int(sys.argv[2])
    numbers = [int(v) for v in sys.argv[3:]]
    for fx, fy in zip(numbers[::2], numbers[1::2]):
        print(*window_point(w, h, fx, fy))
