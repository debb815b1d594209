// The software mouse cursor: tile (3, 1) drawn over a saved 16 x 16 square.
#include <cstdint>
#include <cstring>

#include "DOS/dos.h"
#include "VELMORAN/toolkit.h"

namespace velmoran {

nurv::mouse m = {};
uint16_t mpix[16][16] = {};

void resetCursor() {
    m = nurv::mouse{};
    std::memset(mpix, 0, sizeof mpix);
}

// The square is not clipped: near an edge it wraps as every pixel's frame
// offset does, and the restore puts back exactly what the show changed
// (NOTES.md).
void mouseShow() {
    const uint16_t px = static_cast<uint16_t>(m.x / 2);
    const uint16_t py = static_cast<uint16_t>(m.y);
    for (uint16_t i = 0; i < 16; i++)
        for (uint16_t i2 = 0; i2 < 16; i2++)
            mpix[i][i2] = nurv::fetchPixel(static_cast<uint16_t>(px + i), static_cast<uint16_t>(py + i2));
    plotTile16Trans(px, py, 3, 1);
    // The picture is complete, cursor included: let the display show it.
    dos::retrace();
}

void mouseRestore() {
    const uint16_t px = static_cast<uint16_t>(m.x / 2);
    const uint16_t py = static_cast<uint16_t>(m.y);
    for (uint16_t i = 0; i < 16; i++)
        for (uint16_t i2 = 0; i2 < 16; i2++)
            nurv::plotPixel(static_cast<uint16_t>(px + i), static_cast<uint16_t>(py + i2),
                            static_cast<uint8_t>(mpix[i][i2] & 0xFF));
}

}  // namespace velmoran
