// Buttons, icon buttons and checkboxes drawn from tile row 1, and the hit test.
#include <cstdint>
#include <cstring>

#include "VELMORAN/toolkit.h"

namespace velmoran {

namespace {

button makeRecord(uint16_t x, uint16_t y, uint16_t width) {
    button r = {};
    r.isClicked = 0;
    r.x1 = x;
    r.y1 = y;
    r.x2 = static_cast<uint16_t>(x + width);
    r.y2 = static_cast<uint16_t>(y + 16);
    return r;
}

}  // namespace

button createButton(uint16_t x, uint16_t y, const char* s) {
    const size_t len = std::strlen(s);
    plotTile16(x, y, 0, 1);
    for (size_t i = 0; i < len; i++) plotTile16(static_cast<uint16_t>(x + 16 + 16 * i), y, 1, 1);
    plotTile16(static_cast<uint16_t>(x + 16 + 16 * len), y, 2, 1);
    gprints(static_cast<uint16_t>(x + 16), y, s);
    return makeRecord(x, y, static_cast<uint16_t>(16 * len + 32));
}

button createIconButton(uint16_t x, uint16_t y, uint8_t s) {
    // Row 18 is row 2 once the blitter takes it modulo 16.
    plotTile16(x, y, s, 18);
    return makeRecord(x, y, 16);
}

// Drawn as a set box with its flag 0, so the first flip keeps the picture
// (NOTES.md).
button createCheckbox(uint16_t x, uint16_t y) {
    plotTile16(x, y, 4, 1);
    return makeRecord(x, y, 16);
}

void updateCheckbox(uint8_t i, uint16_t x, uint16_t y) {
    plotTile16(x, y, i == 1 ? 4 : 5, 1);
}

}  // namespace velmoran
