// Lines and polygon outlines, pixel by pixel through plotPixel.
#include "NURV/NURV.h"

namespace nurv {

void plotLine(int16_t fx, int16_t fy, int16_t tx, int16_t ty, uint8_t color) {
    // One set of working values shared by every call (NOTES.md).
    static int16_t dx, dy, xi, yi, d, x, y, i;

    int16_t adx = int16_t(tx - fx);
    int16_t ady = int16_t(ty - fy);
    if (adx < 0) adx = int16_t(-adx);
    if (ady < 0) ady = int16_t(-ady);

    // The walk runs from the lower to the higher major coordinate, so both
    // orders of the endpoints give the same pixels. The loop counter is
    // wider than i so that an end at 32,767 still stops.
    if (ady < adx) {
        int16_t sx = fx, sy = fy, ex = tx, ey = ty;
        if (tx < fx) sx = tx, sy = ty, ex = fx, ey = fy;
        dx = int16_t(ex - sx);
        dy = int16_t(ey - sy);
        yi = 1;
        if (dy < 0) {
            yi = -1;
            dy = int16_t(-dy);
        }
        d = int16_t(2 * dy - dx);
        y = sy;
        for (int32_t k = sx; k <= ex; ++k) {
            i = int16_t(k);
            plotPixel(uint16_t(i), uint16_t(y), color);
            if (d > 0) {
                y = int16_t(y + yi);
                d = int16_t(d - 2 * dx);
            }
            d = int16_t(d + 2 * dy);
        }
    } else {
        int16_t sx = fx, sy = fy, ex = tx, ey = ty;
        if (ty < fy) sx = tx, sy = ty, ex = fx, ey = fy;
        dx = int16_t(ex - sx);
        dy = int16_t(ey - sy);
        xi = 1;
        if (dx < 0) {
            xi = -1;
            dx = int16_t(-dx);
        }
        d = int16_t(2 * dx - dy);
        x = sx;
        for (int32_t k = sy; k <= ey; ++k) {
            i = int16_t(k);
            plotPixel(uint16_t(x), uint16_t(i), color);
            if (d > 0) {
                x = int16_t(x + xi);
                d = int16_t(d - 2 * dy);
            }
            d = int16_t(d + 2 * dx);
        }
    }
}

void plotPoly(int32_t n, int32_t* v, uint8_t color) {
    // Without a vertex there is no closing edge to draw.
    if (n < 1) return;
    for (int32_t i = 0; i < n - 1; i++)
        plotLine(int16_t(v[2 * i]), int16_t(v[2 * i + 1]), int16_t(v[2 * i + 2]), int16_t(v[2 * i + 3]), color);
    plotLine(int16_t(v[0]), int16_t(v[1]), int16_t(v[2 * n - 2]), int16_t(v[2 * n - 1]), color);
}

}  // namespace nurv
