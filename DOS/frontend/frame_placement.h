// Where the 320 x 200 frame sits in a display of any size, and which frame
// pixel a point of that display shows. Every front end that shows the frame
// in a window or a page draws it and maps its pointer through these, so a
// click lands on the pixel drawn under it.
#pragma once

#include <array>
#include <cstdint>

#include "DOS/machine.h"

namespace dos::display {

using machine::FRAME_HEIGHT;
using machine::FRAME_WIDTH;

// The frame in a display: the largest 4:3 area that fits, centred, each
// frame pixel a block of whole display pixels chosen by nearest neighbour;
// the bands beside or above and below it are black.
struct FramePlacement {
    int displayWidth = 0, displayHeight = 0;  // in pixels
    int x = 0, y = 0;                         // top left of the 4:3 area
    int width = 0, height = 0;                // its size; 0 in a display too small
    // First area column of each frame column, and the width after the last.
    std::array<int32_t, FRAME_WIDTH + 1> columnStart{};
};

FramePlacement fitPicture(int displayWidth, int displayHeight);

// First area row showing frame row `row` (0..200; 200 gives the area's
// height), and first area column showing frame column `column` (0..320).
int firstAreaRow(const FramePlacement& placement, int row);
int firstAreaColumn(const FramePlacement& placement, int column);

// A display pixel in the mouse driver's units: x in half pixels 0..639, y in
// rows 0..199, through the same mapping the frame is drawn with; the bands
// clamp to the nearest edge.
void windowToDriver(const FramePlacement& placement, int displayX, int displayY, int* x, int* y);

}  // namespace dos::display
