// The frame's place in a display and the pointer mapped back through it.
//
// Area column c shows frame column c * 320 / width and area row r shows
// frame row r * 200 / height, so every frame pixel is a block of whole
// display pixels and a pointer maps back through the same division. The
// first area column of every frame column is kept in a table made once per
// display size, so a drawn row costs one lookup a frame pixel.
#include "DOS/frontend/frame_placement.h"

#include <algorithm>

namespace dos::display {

FramePlacement fitPicture(int displayWidth, int displayHeight) {
    FramePlacement placement;
    placement.displayWidth = std::max(displayWidth, 0);
    placement.displayHeight = std::max(displayHeight, 0);
    // 4:3 in 64-bit: a width times 3 may not fit in an int for absurd sizes.
    const int64_t width = placement.displayWidth, height = placement.displayHeight;
    if (width * 3 >= height * 4) {
        placement.height = placement.displayHeight;
        placement.width = static_cast<int>(height * 4 / 3);
    } else {
        placement.width = placement.displayWidth;
        placement.height = static_cast<int>(width * 3 / 4);
    }
    if (placement.width == 0 || placement.height == 0) placement.width = placement.height = 0;
    placement.x = (placement.displayWidth - placement.width) / 2;
    placement.y = (placement.displayHeight - placement.height) / 2;
    for (int column = 0; column <= FRAME_WIDTH; ++column)
        placement.columnStart[static_cast<size_t>(column)] = firstAreaColumn(placement, column);
    return placement;
}

int firstAreaRow(const FramePlacement& placement, int row) {
    // The smallest r with r * 200 / height >= row.
    return static_cast<int>((int64_t{row} * placement.height + FRAME_HEIGHT - 1) / FRAME_HEIGHT);
}

int firstAreaColumn(const FramePlacement& placement, int column) {
    return static_cast<int>((int64_t{column} * placement.width + FRAME_WIDTH - 1) / FRAME_WIDTH);
}

void windowToDriver(const FramePlacement& placement, int displayX, int displayY, int* x, int* y) {
    if (placement.width == 0) {
        *x = *y = 0;
        return;
    }
    const int column = std::clamp(displayX - placement.x, 0, placement.width - 1);
    const int row = std::clamp(displayY - placement.y, 0, placement.height - 1);
    *x = static_cast<int>(int64_t{column} * 2 * FRAME_WIDTH / placement.width);
    *y = static_cast<int>(int64_t{row} * FRAME_HEIGHT / placement.height);
}

}  // namespace dos::display
