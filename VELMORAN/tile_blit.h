// How a tile blit moves its pixels, inline so that a screen's loop of blits
// (the play view's 192 cells a frame) compiles the common case in place,
// with no call, in every build. A tile row that lies in one piece in the
// frame's 65,536-byte window is written as one 16-byte value. A tile the
// sheet does not hold whole, or whose rows reach the window's end, goes row
// by row through blitRowByRow (tiles.cpp), where a row that crosses the end
// goes pixel by pixel through plotPixel, which wraps each pixel's offset.
// Both put the same bytes in the same places; since the 256 pixels of a
// tile land on 256 different offsets and the sheet is a block of its own,
// writing them row by row shows the same as the column by column order of
// the plain blit.
#pragma once

#include <cstdint>
#include <cstring>

#include "NURV/NURV.h"

namespace velmoran::blits {

// A tile sheet: wide x |tall| pixels, top row first (a top-down sheet has a
// negative tall); no pixels at all while none is loaded.
struct TileSheet {
    const uint8_t* pixels;
    int32_t wide;
    int32_t tall;
};

// The part of tile (x2, y2) (each taken modulo 16) that a sheet holds:
// `cols` x `rows` pixels from the tile's top-left corner, each 0 to 16.
// Pixels beyond it read 0, so a sheet smaller than the tile grid is never
// read past its block.
struct TileSource {
    const uint8_t* first;  // sheet pixel of the tile's top-left corner; null when none is held
    int64_t stride;        // the sheet's row length
    int64_t cols;
    int64_t rows;
};

inline TileSource locateTile(TileSheet sheet, uint8_t x2, uint8_t y2) {
    const int64_t sx = (x2 & 15) * 16;
    const int64_t sy = (y2 & 15) * 16;
    const int64_t width = sheet.wide > 0 ? sheet.wide : 0;
    const int64_t height = sheet.tall < 0 ? -int64_t(sheet.tall) : sheet.tall;
    if (sheet.pixels == nullptr || sx >= width || sy >= height) return TileSource{nullptr, width, 0, 0};
    return TileSource{sheet.pixels + sy * width + sx, width, width - sx < 16 ? width - sx : 16,
                      height - sy < 16 ? height - sy : 16};
}

// The sheet holds every pixel of the tile.
inline bool isWhole(const TileSource& t) {
    return t.cols == 16 && t.rows == 16;
}

// Sixteen pixels of a tile row, moved as one value. GCC and clang (and so
// emscripten) lower it to one SSE2 or NEON register, or to plain words where
// a machine has none.
using Row16 = uint8_t __attribute__((vector_size(16)));

// The last frame offset at which a row's 16 bytes still lie in one piece;
// a row starting later runs past offset 65,535 and wraps to offset 0.
constexpr uint32_t LAST_WHOLE_ROW = 65536 - 16;

// Each blit gives its pixel rule twice: `pixel` for one pixel through
// plotPixel, `row` for 16 neighbouring frame bytes at once with the same
// result.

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

template <typename Rule>
inline void putRow(uint8_t* dst, Row16 src) {
    Row16 screen;
    std::memcpy(&screen, dst, 16);
    screen = Rule::row(screen, src);
    std::memcpy(dst, &screen, 16);
}

// Any tile anywhere, row by row (tiles.cpp, made for the three rules).
template <typename Rule>
void blitRowByRow(TileSheet sheet, uint16_t x, uint16_t y, uint8_t x2, uint8_t y2);
extern template void blitRowByRow<Copy>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);
extern template void blitRowByRow<SeeThrough>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);
extern template void blitRowByRow<Stencil>(TileSheet, uint16_t, uint16_t, uint8_t, uint8_t);

// One blit of tile (x2, y2) with its top-left pixel at (x, y). Frame
// offsets are linear in x and y modulo 65,536, so row i2 starts `down`
// bytes after row i2 - 1, wrapped. The common case, a whole tile whose last
// row still starts by LAST_WHOLE_ROW, has nothing to decide per row.
template <typename Rule>
inline void blit(TileSheet sheet, uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    const TileSource t = locateTile(sheet, x2, y2);
    const uint16_t down = nurv::pixelOffset(0, 1);
    const uint16_t at = nurv::pixelOffset(x, y);
    if (!isWhole(t) || at + 15u * down > LAST_WHOLE_ROW) {
        blitRowByRow<Rule>(sheet, x, y, x2, y2);
        return;
    }
    const uint8_t* row = t.first;
    uint8_t* dst = nurv::videoMemory + at;
#pragma GCC unroll 16
    for (int32_t i2 = 0; i2 < 16; i2++, dst += down, row += t.stride) {
        Row16 src;
        std::memcpy(&src, row, 16);
        putRow<Rule>(dst, src);
    }
}

}  // namespace velmoran::blits
