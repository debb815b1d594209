// The tile sheet, the blits' row-by-row path and the screen clear. The
// blits' common case is inline in tile_blit.h.
#include <cstdint>
#include <cstring>

#include "VELMORAN/toolkit.h"

namespace velmoran {

uint8_t* tileData = nullptr;
nurv::bmpHeader b = {};

void resetTileSheet() {
    tileData = nullptr;
    b = nurv::bmpHeader{};
}

namespace blits {

// Each row from the sheet or from what a small sheet holds of it; a row that
// runs across the end of the window takes the pixel path, which wraps each
// pixel's offset on its own.
template <typename Rule>
void blitRowByRow(TileSheet sheet, uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    const TileSource t = locateTile(sheet, x2, y2);
    const uint16_t down = nurv::pixelOffset(0, 1);
    uint16_t at = nurv::pixelOffset(x, y);
    for (int32_t i2 = 0; i2 < 16; i2++, at = static_cast<uint16_t>(at + down)) {
        Row16 src = {};
        if (i2 < t.rows) {
            const uint8_t* row = t.first + i2 * t.stride;
            for (int32_t i = 0; i < t.cols; i++) src[i] = row[i];
        }
        if (at <= LAST_WHOLE_ROW) {
            putRow<Rule>(nurv::videoMemory + at, src);
        } else {
            const uint16_t py = static_cast<uint16_t>(y + i2);
            for (int32_t i = 0; i < 16; i++) Rule::pixel(static_cast<uint16_t>(x + i), py, src[i]);
        }
    }
}

template void blitRowByRow<Copy>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);
template void blitRowByRow<SeeThrough>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);
template void blitRowByRow<Stencil>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);

}  // namespace blits

// The same bytes as plotLinearPixel(pos, 6) for pos from 0 to 63,999, as one
// fill: the C library's fill of 64,000 bytes is several times faster than
// the loop of stores a compiler makes of the pixel calls.
void clear() {
    std::memset(nurv::videoMemory, 6, 64000);
}

}  // namespace velmoran
