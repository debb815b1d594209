// The frame through the DAC into the canvas's RGBA bytes, each 6-bit DAC
// value widened as the window front end widens it.
#include "DOS/web/picture.h"

#include <cstring>

namespace dos::web {
namespace {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;

void buildLookup(CanvasPicture& picture) {
    for (int i = 0; i < 256; ++i) {
        picture.lookup[i][0] = machine::dacToEightBits(picture.dac[3 * i]);
        picture.lookup[i][1] = machine::dacToEightBits(picture.dac[3 * i + 1]);
        picture.lookup[i][2] = machine::dacToEightBits(picture.dac[3 * i + 2]);
        picture.lookup[i][3] = 255;
    }
}

// Blocks of 8 pixels: the play screen animates its water tile by tile, so
// most of a changed row often stays as it was.
constexpr int BLOCK = 8;

// Takes frame row `row` as shown and redoes its RGBA bytes where they
// differ; false when the row did not change.
bool drawRow(CanvasPicture& picture, const uint8_t* frame, int row, bool all) {
    uint8_t* shown = picture.frame + row * FRAME_WIDTH;
    const uint8_t* now = frame + row * FRAME_WIDTH;
    if (!all && std::memcmp(shown, now, FRAME_WIDTH) == 0) return false;
    uint8_t* out = picture.rgba + row * FRAME_WIDTH * 4;
    for (int column = 0; column < FRAME_WIDTH; column += BLOCK) {
        if (!all && std::memcmp(shown + column, now + column, BLOCK) == 0) continue;
        std::memcpy(shown + column, now + column, BLOCK);
        for (int i = column; i < column + BLOCK; ++i)
            std::memcpy(out + 4 * i, picture.lookup[shown[i]], 4);
    }
    return true;
}

}  // namespace

RowSpan updatePicture(CanvasPicture& picture, const uint8_t* frame, const uint8_t* dac) {
    const bool all = !picture.drawn || std::memcmp(dac, picture.dac, sizeof picture.dac) != 0;
    if (all) {
        std::memcpy(picture.dac, dac, sizeof picture.dac);
        buildLookup(picture);
    }
    RowSpan changed{FRAME_HEIGHT, 0};
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        if (!drawRow(picture, frame, row, all)) continue;
        if (row < changed.first) changed.first = row;
        changed.end = row + 1;
    }
    picture.drawn = true;
    return changed.empty() ? RowSpan{} : changed;
}

}  // namespace dos::web
