# A few pixels of a window, read straight from the X server (one GetImage
# request of one pixel each): a look takes about a millisecond however busy
# the machine is, where a screenshot of the whole window takes seconds at a
# high load. For the end-to-end scripts' Python (import it).
from Xlib import X
from Xlib import display as xdisplay

from geometry import window_point


class WindowPixels:
    def __init__(self, window_id):
        self.display = xdisplay.Display()
        self.window = self.display.create_resource_object('window', int(window_id, 0)
                                                          if isinstance(window_id, str) else window_id)

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def at(self, x, y):
        """(r, g, b) of window pixel (x, y), from a 24-bit TrueColor window."""
        data = self.window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return data[2], data[1], data[0]  # 32 bits a pixel, least significant byte first

    def frame(self, points):
        """The colours shown at frame pixels [(fx, fy), ...], in the window's size now."""
        width, height = self.size()
        return [self.at(*window_point(width, height, fx, fy)) for fx, fy in points]
