// Tile blits and the screen clear: every pixel goes through the device layer.
#include <cstdint>

#include "VELMORAN/toolkit.h"

namespace velmoran {

uint8_t* tileData = nullptr;
nurv::bmpHeader b = {};

void resetTileSheet() {
    tileData = nullptr;
    b = nurv::bmpHeader{};
}

namespace {

// The part of a tile the loaded sheet actually holds: `cols` x `rows` pixels
// from the tile's top-left corner (each 0 to 16). Pixels beyond it read 0,
// so a sheet smaller than the tile grid is never read past its block.
struct TileSource {
    const uint8_t* first;  // sheet pixel of the tile's top-left corner
    int64_t stride;
    int32_t cols;
    int32_t rows;
};

TileSource locateTile(uint8_t x2, uint8_t y2) {
    const int32_t sx = (x2 & 15) * 16;
    const int32_t sy = (y2 & 15) * 16;
    // The block is wide x |tall| bytes; a top-down sheet has a negative tall.
    const int64_t wide = b.wide > 0 ? b.wide : 0;
    const int64_t tall = b.tall < 0 ? -static_cast<int64_t>(b.tall) : b.tall;
    TileSource t = {nullptr, wide, 0, 0};
    if (tileData == nullptr || sx >= wide || sy >= tall) return t;
    t.cols = static_cast<int32_t>(wide - sx < 16 ? wide - sx : 16);
    t.rows = static_cast<int32_t>(tall - sy < 16 ? tall - sy : 16);
    t.first = tileData + sy * wide + sx;
    return t;
}

// One blit; `rule` decides per pixel what reaches the screen. Row by row,
// which puts the same pixels on the screen as column by column, only with
// the sheet row at hand and the screen row offset the same for 16 calls.
template <typename Rule>
inline void blit(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2, Rule rule) {
    const TileSource t = locateTile(x2, y2);
    for (int32_t i2 = 0; i2 < 16; i2++) {
        const uint16_t py = static_cast<uint16_t>(y + i2);
        if (t.cols == 16 && i2 < t.rows) {
            const uint8_t* row = t.first + i2 * t.stride;
            // Fully unrolled, the compiler keeps 16 screen offsets alive and
            // spills them; four at a time it keeps a handful in registers.
#pragma GCC unroll 4
            for (int32_t i = 0; i < 16; i++) rule(static_cast<uint16_t>(x + i), py, row[i]);
        } else {
            const int32_t cols = i2 < t.rows ? t.cols : 0;
            const uint8_t* row = t.first + (cols > 0 ? i2 * t.stride : 0);
            for (int32_t i = 0; i < 16; i++) rule(static_cast<uint16_t>(x + i), py, i < cols ? row[i] : uint8_t{0});
        }
    }
}

}  // namespace

void plotTile16(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit(x, y, x2, y2, [](uint16_t px, uint16_t py, uint8_t v) { nurv::plotPixel(px, py, v); });
}

void plotTile16Trans(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit(x, y, x2, y2, [](uint16_t px, uint16_t py, uint8_t v) {
        if (v != 0) nurv::plotPixel(px, py, v);
    });
}

void plotTile16Text(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit(x, y, x2, y2, [](uint16_t px, uint16_t py, uint8_t v) {
        if (v != 0) nurv::plotPixel(px, py, 0);
    });
}

void clear() {
    for (uint16_t pos = 0; pos < 64000; pos++) nurv::plotLinearPixel(pos, 6);
}

}  // namespace velmoran
