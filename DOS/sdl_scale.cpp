// The frame scaled into the window's pixels by nearest neighbour, through
// the placement of DOS/display_geometry.h: each frame pixel becomes a block
// of whole window pixels; rows that repeat a frame row are copied from the
// row above.
#include <cstring>

#include "DOS/sdl_video.h"

namespace dos::sdl::video {

using display::FRAME_WIDTH;

void scaleSpan(const display::FramePlacement& placement, const uint8_t* frame, const uint32_t* lookup,
               uint8_t* pixels, int pitch, int row, int firstColumn, int endColumn) {
    const int top = display::firstAreaRow(placement, row);
    const int bottom = display::firstAreaRow(placement, row + 1);
    const int32_t* start = placement.columnStart.data();
    const int left = start[firstColumn];
    const int right = start[endColumn];
    if (top >= bottom || left >= right) return;
    const uint8_t* source = frame + row * FRAME_WIDTH;
    uint8_t* first = pixels + static_cast<ptrdiff_t>(placement.y + top) * pitch +
                     static_cast<ptrdiff_t>(placement.x) * 4;
    auto* out = reinterpret_cast<uint32_t*>(first);
    for (int column = firstColumn; column < endColumn; ++column) {
        const uint32_t colour = lookup[source[column]];
        for (int c = start[column]; c < start[column + 1]; ++c) out[c] = colour;
    }
    first += static_cast<ptrdiff_t>(left) * 4;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
    for (int r = top + 1; r < bottom; ++r)
        std::memcpy(first + static_cast<ptrdiff_t>(r - top) * pitch, first, bytes);
}

}  // namespace dos::sdl::video
