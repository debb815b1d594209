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

namespace {

constexpr int32_t FRAME_WIDTH = dos::FRAME_WIDTH;
constexpr int32_t WINDOW_SIZE = dos::VGA_WINDOW_SIZE;

// The square's first pixel offset when its 16 rows lie whole in the
// 65,536-byte window, each 16 bytes in one piece 320 bytes after the one
// above; -1 when some pixel's offset wraps. Only then can a row be read or
// written as plain bytes and give what 256 pixel calls give.
int32_t unwrappedSquare(uint16_t px, uint16_t py) {
    const int32_t first = int32_t(py) * FRAME_WIDTH + px;
    const int32_t last = first + 15 * FRAME_WIDTH + 15;
    return last < WINDOW_SIZE ? first : -1;
}

}  // namespace

// The square is not clipped: near an edge it wraps as every pixel's frame
// offset does, and the restore puts back exactly what the show changed
// (NOTES.md).
void mouseShow() {
    const uint16_t px = static_cast<uint16_t>(m.x / 2);
    const uint16_t py = static_cast<uint16_t>(m.y);
    const int32_t first = unwrappedSquare(px, py);
    if (first >= 0) {
        for (uint16_t i2 = 0; i2 < 16; i2++) {
            const uint8_t* row = nurv::videoMemory + first + i2 * FRAME_WIDTH;
            for (uint16_t i = 0; i < 16; i++) mpix[i][i2] = row[i];
        }
    } else {
        for (uint16_t i = 0; i < 16; i++)
            for (uint16_t i2 = 0; i2 < 16; i2++)
                mpix[i][i2] = nurv::fetchPixel(static_cast<uint16_t>(px + i), static_cast<uint16_t>(py + i2));
    }
    plotTile16Trans(px, py, 3, 1);
    // The picture is complete, cursor included: let the display show it.
    dos::retrace();
}

void mouseRestore() {
    const uint16_t px = static_cast<uint16_t>(m.x / 2);
    const uint16_t py = static_cast<uint16_t>(m.y);
    const int32_t first = unwrappedSquare(px, py);
    if (first >= 0) {
        for (uint16_t i2 = 0; i2 < 16; i2++) {
            uint8_t* row = nurv::videoMemory + first + i2 * FRAME_WIDTH;
            for (uint16_t i = 0; i < 16; i++) row[i] = static_cast<uint8_t>(mpix[i][i2] & 0xFF);
        }
        return;
    }
    for (uint16_t i = 0; i < 16; i++)
        for (uint16_t i2 = 0; i2 < 16; i2++)
            nurv::plotPixel(static_cast<uint16_t>(px + i), static_cast<uint16_t>(py + i2),
                            static_cast<uint8_t>(mpix[i][i2] & 0xFF));
}

}  // namespace velmoran
