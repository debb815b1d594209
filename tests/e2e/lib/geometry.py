# Where the window shows the 320 x 200 frame, and the colours it shows it in:
# the one place the end-to-end scripts take them from, in Python (import it)
# and in bash (run it).
#
# The frame fills the largest 4:3 area of the window, centred, each frame row
# 1.2 times as tall as a column is wide; the rest of the window is black.
# The DAC holds 6 bits a component, widened to 8 bits on the screen.
#
# Usage from bash: geometry.py WIDTH HEIGHT FX FY [FX FY ...]
#   prints "x y", the window point at the middle of each frame pixel, a line each.
import sys

FRAME_WIDTH, FRAME_HEIGHT = 320, 200
SHOWN_HEIGHT = 240  # the 200 rows at 4:3
ROW_ASPECT = SHOWN_HEIGHT / FRAME_HEIGHT  # 1.2


def frame_area(width, height):
    """(left, top, scale) of the frame's area in a width x height window."""
    scale = min(width / FRAME_WIDTH, height / SHOWN_HEIGHT)
    return (width - FRAME_WIDTH * scale) / 2, (height - SHOWN_HEIGHT * scale) / 2, scale


def window_point(width, height, fx, fy):
    """The window pixel at the middle of frame pixel (fx, fy)."""
    left, top, scale = frame_area(width, height)
    return (int(left + (fx + 0.5) * scale),
            int(top + (fy + 0.5) * scale * ROW_ASPECT))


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
