// Tile blits and the screen clear. A tile row that lies in one piece in the
// frame's window is written as one 16-byte value; a row that crosses the
// window's end goes pixel by pixel through plotPixel, which wraps each
// pixel's offset. Both put the same bytes in the same places, and since the
// 256 pixels of a tile land on 256 different offsets and the sheet is a
// block of its own, writing them row by row shows the same as the column by
// column order of the plain blit.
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

namespace {

// The block is wide x |tall| bytes; a top-down sheet has a negative tall.
inline int64_t sheetWidth() {
    return b.wide > 0 ? b.wide : 0;
}

inline int64_t sheetHeight() {
    return b.tall < 0 ? -static_cast<int64_t>(b.tall) : b.tall;
}

// The sheet pixel of the tile's top-left corner when the sheet holds the
// whole tile; null when it does not.
inline const uint8_t* wholeTile(uint8_t x2, uint8_t y2) {
    const int64_t sx = (x2 & 15) * 16;
    const int64_t sy = (y2 & 15) * 16;
    const int64_t wide = sheetWidth();
    if (tileData == nullptr || sx + 16 > wide || sy + 16 > sheetHeight()) return nullptr;
    return tileData + sy * wide + sx;
}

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
    const int64_t wide = sheetWidth();
    const int64_t tall = sheetHeight();
    TileSource t = {nullptr, wide, 0, 0};
    if (tileData == nullptr || sx >= wide || sy >= tall) return t;
    t.cols = static_cast<int32_t>(wide - sx < 16 ? wide - sx : 16);
    t.rows = static_cast<int32_t>(tall - sy < 16 ? tall - sy : 16);
    t.first = tileData + sy * wide + sx;
    return t;
}

// Sixteen pixels of a tile row, moved as one value. GCC and clang (and so
// emscripten) lower it to one SSE2 or NEON register, or to plain words where
// a machine has none.
using Row16 = uint8_t __attribute__((vector_size(16)));

// The last frame offset at which a row's 16 bytes still lie in one piece;
// a row starting later runs past offset 65,535 and wraps to offset 0.
constexpr uint32_t LAST_WHOLE_ROW = 65536 - 16;

template <typename Rule>
inline void putRow(uint8_t* dst, Row16 src) {
    Row16 screen;
    std::memcpy(&screen, dst, 16);
    screen = Rule::row(screen, src);
    std::memcpy(dst, &screen, 16);
}

// Any tile anywhere: row by row, each row from the sheet or from what a
// small sheet holds of it. A row that runs across the end of the window
// takes the pixel path, which wraps each pixel's offset on its own.
template <typename Rule>
[[gnu::noinline]] void blitRowByRow(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    const TileSource t = locateTile(x2, y2);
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

// One blit. Each variant gives its pixel rule twice: `pixel` for one pixel
// through plotPixel, `row` for 16 neighbouring frame bytes at once with the
// same result. Frame offsets are linear in x and y modulo 65,536, so row i2
// starts `down` bytes after row i2 - 1, wrapped. The common case, a tile the
// sheet holds whole and whose last row still starts by LAST_WHOLE_ROW, has
// nothing to decide per row.
template <typename Rule>
inline void blit(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    const uint8_t* row = wholeTile(x2, y2);
    const uint16_t down = nurv::pixelOffset(0, 1);
    const uint16_t at = nurv::pixelOffset(x, y);
    if (row == nullptr || at + 15u * down > LAST_WHOLE_ROW) {
        blitRowByRow<Rule>(x, y, x2, y2);
        return;
    }
    const int64_t stride = sheetWidth();
    uint8_t* dst = nurv::videoMemory + at;
#pragma GCC unroll 16
    for (int32_t i2 = 0; i2 < 16; i2++, dst += down, row += stride) {
        Row16 src;
        std::memcpy(&src, row, 16);
        putRow<Rule>(dst, src);
    }
}

// Where the sheet holds 0: all ones; elsewhere 0.
inline Row16 zeroMask(Row16 src) {
    return reinterpret_cast<Row16>(src == 0);
}

struct Copy {
    static void pixel(uint16_t px, uint16_t py, uint8_t v) { nurv::plotPixel(px, py, v); }
    static Row16 row(Row16, Row16 src) { return src; }
};

struct SeeThrough {
    static void pixel(uint16_t px, uint16_t py, uint8_t v) {
        if (v != 0) nurv::plotPixel(px, py, v);
    }
    static Row16 row(Row16 screen, Row16 src) { return (screen & zeroMask(src)) | src; }
};

struct Stencil {
    static void pixel(uint16_t px, uint16_t py, uint8_t v) {
        if (v != 0) nurv::plotPixel(px, py, 0);
    }
    static Row16 row(Row16 screen, Row16 src) { return screen & zeroMask(src); }
};

}  // namespace

void plotTile16(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit<Copy>(x, y, x2, y2);
}

void plotTile16Trans(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit<SeeThrough>(x, y, x2, y2);
}

void plotTile16Text(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blit<Stencil>(x, y, x2, y2);
}

// The same bytes as plotLinearPixel(pos, 6) for pos from 0 to 63,999, as one
// fill: the C library's fill of 64,000 bytes is several times faster than
// the loop of stores a compiler makes of the pixel calls.
void clear() {
    std::memset(nurv::videoMemory, 6, 64000);
}

}  // namespace velmoran
