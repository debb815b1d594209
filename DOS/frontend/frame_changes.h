// What changed in the frame since a front end last showed it, and those
// changes as pixels through the DAC: the one way every front end that shows
// pictures (the window's two drawing paths, the page's canvas) finds what to
// draw again.
//
// A front end keeps a ShownFrame: the frame and DAC it shows and the pixel
// of each palette index in its own pixel format. takeChanges compares the
// machine's frame and DAC with it and brings it up to date, handing back
// the changed runs of each row; convertChanges turns those runs into pixels
// of a 320 x 200 picture; a front end that scales does so from the same
// runs.
#pragma once

#include <cstdint>

#include "DOS/machine.h"

namespace dos::display {

using machine::FRAME_HEIGHT;
using machine::FRAME_WIDTH;

// A pixel of 32 bits: where the 8 bits of red, green and blue go, and the
// bits set in every pixel (an opaque alpha).
struct PixelFormat {
    uint8_t redShift, greenShift, blueShift;
    uint32_t opaque;
    bool operator==(const PixelFormat&) const = default;
};

constexpr PixelFormat XRGB8888{16, 8, 0, 0};
constexpr PixelFormat ARGB8888{16, 8, 0, 0xFF000000u};
// Red, green, blue, alpha bytes in memory, as a canvas's ImageData holds
// them, on a little-endian machine (WebAssembly is one).
constexpr PixelFormat RGBA_BYTES{0, 8, 16, 0xFF000000u};

// Columns [first, end) of a frame row.
struct Span {
    int16_t first, end;
};
// At most this many spans in a row: one starts in each 8-pixel block at most.
constexpr int MAX_SPANS = FRAME_WIDTH / 8;

// The runs of frame row `now` that differ from `shown` (FRAME_WIDTH bytes
// each), left to right, into `spans`; returns their count. Each span starts
// and ends on a pixel that differs; runs of at most `joinGap` unchanged
// pixels, or within one 8-pixel block, are joined into one span, since a
// span has a cost of its own beside its pixels.
int changedSpans(const uint8_t* shown, const uint8_t* now, int joinGap, Span* spans);

// The changed runs of every row.
struct FrameChanges {
    int firstRow = 0, endRow = 0;  // the rows holding any change: [firstRow, endRow)
    uint8_t spanCount[FRAME_HEIGHT] = {};
    Span spans[FRAME_HEIGHT][MAX_SPANS] = {};
    bool empty() const { return firstRow >= endRow; }
};

// What a front end shows.
struct ShownFrame {
    PixelFormat format = XRGB8888;
    // Nothing shown yet, or the whole picture is wanted again: the next
    // changes are every pixel.
    bool stale = true;
    uint8_t frame[machine::FRAME_SIZE] = {};
    uint8_t dac[machine::DAC_SIZE] = {};
    uint32_t lookup[256] = {};  // the pixel of each palette index
};

// The pixels are to be in `format` from now on (every pixel again when it
// differs from the one shown).
void setFormat(ShownFrame& shown, PixelFormat format);

// Brings `shown` up to date with `frame` (its first 64,000 bytes) seen
// through `dac` (256 x 6-bit red, green, blue), and puts what changed in
// `changes`: every row whole when the DAC changed or `shown` was stale, the
// changed spans of each row otherwise (joined as changedSpans joins them).
void takeChanges(ShownFrame& shown, const uint8_t* frame, const uint8_t* dac, int joinGap, FrameChanges& changes);

// The changed spans of `shown.frame` as pixels through `shown.lookup`, into
// a picture of FRAME_WIDTH x FRAME_HEIGHT pixels, `pitch` pixels a row;
// the other pixels are left as they are.
void convertChanges(const ShownFrame& shown, const FrameChanges& changes, uint32_t* pixels, int pitch = FRAME_WIDTH);

}  // namespace dos::display
