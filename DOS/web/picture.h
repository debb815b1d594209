// The picture a page's canvas shows: the 320 x 200 frame through the DAC as
// RGBA bytes, redone only where the frame or the DAC changed. Plain C++, so
// it is tested without a browser.
#pragma once

#include <cstdint>

#include "DOS/frontend/frame_placement.h"
#include "DOS/machine.h"

namespace dos::web {

struct CanvasPicture {
    bool drawn = false;  // frame, dac and rgba hold a picture
    uint8_t frame[machine::FRAME_SIZE] = {};
    uint8_t dac[768] = {};
    uint8_t lookup[256][4] = {};  // the RGBA bytes of each palette index
    uint8_t rgba[machine::FRAME_SIZE * 4] = {};  // red, green, blue, 255 per pixel
};

// Frame rows [first, end) whose pixels changed.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool empty() const { return first >= end; }
};

// Brings `picture` up to date with `frame` (its first 64,000 bytes) seen
// through `dac` (256 x 6-bit red, green, blue) and returns the rows whose
// pixels changed: all of them the first time and after a change of the
// DAC, none when nothing changed.
RowSpan updatePicture(CanvasPicture& picture, const uint8_t* frame, const uint8_t* dac);

}  // namespace dos::web
