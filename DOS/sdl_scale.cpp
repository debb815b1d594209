// The frame's place in the window and its nearest-neighbour scaling.
//
// Window column c of the picture shows frame column c * 320 / width and
// window row r shows frame row r * 200 / height, so every frame pixel is a
// block of whole window pixels and the pointer maps back through the same
// division. Where each frame column starts is kept in a table made once per
// window size, so a row costs one lookup a frame pixel; rows that repeat a
// frame row are copied from the row above.
#include <algorithm>
#include <cstring>

#include "DOS/sdl_window.h"

namespace dos::sdl::window {

Picture fitPicture(int windowWidth, int windowHeight) {
    Picture picture;
    picture.windowWidth = std::max(windowWidth, 0);
    picture.windowHeight = std::max(windowHeight, 0);
    // 4:3 in 64-bit: a width times 3 may not fit in an int for absurd sizes.
    if (int64_t{picture.windowWidth} * 3 >= int64_t{picture.windowHeight} * 4) {
        picture.height = picture.windowHeight;
        picture.width = static_cast<int>(int64_t{picture.windowHeight} * 4 / 3);
    } else {
        picture.width = picture.windowWidth;
        picture.height = static_cast<int>(int64_t{picture.windowWidth} * 3 / 4);
    }
    if (picture.width == 0 || picture.height == 0) picture.width = picture.height = 0;
    picture.x = (picture.windowWidth - picture.width) / 2;
    picture.y = (picture.windowHeight - picture.height) / 2;
    for (int column = 0; column <= FRAME_WIDTH; ++column)
        picture.columnStart[static_cast<size_t>(column)] = firstAreaColumn(picture, column);
    return picture;
}

int firstAreaRow(const Picture& picture, int row) {
    // The smallest r with r * 200 / height >= row.
    return static_cast<int>((int64_t{row} * picture.height + FRAME_HEIGHT - 1) / FRAME_HEIGHT);
}

void windowToDriver(const Picture& picture, int windowX, int windowY, int* x, int* y) {
    if (picture.width == 0) {
        *x = *y = 0;
        return;
    }
    const int column = std::clamp(windowX - picture.x, 0, picture.width - 1);
    const int row = std::clamp(windowY - picture.y, 0, picture.height - 1);
    *x = static_cast<int>(int64_t{column} * 2 * FRAME_WIDTH / picture.width);
    *y = static_cast<int>(int64_t{row} * FRAME_HEIGHT / picture.height);
}

int firstAreaColumn(const Picture& picture, int column) {
    return static_cast<int>((int64_t{column} * picture.width + FRAME_WIDTH - 1) / FRAME_WIDTH);
}

void scaleSpan(const Picture& picture, const uint8_t* frame, const uint32_t* lookup,
               uint8_t* pixels, int pitch, int row, int firstColumn, int endColumn) {
    const int top = firstAreaRow(picture, row);
    const int bottom = firstAreaRow(picture, row + 1);
    const int32_t* start = picture.columnStart.data();
    const int left = start[firstColumn];
    const int right = start[endColumn];
    if (top >= bottom || left >= right) return;
    const uint8_t* source = frame + row * FRAME_WIDTH;
    uint8_t* first = pixels + static_cast<ptrdiff_t>(picture.y + top) * pitch +
                     static_cast<ptrdiff_t>(picture.x) * 4;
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

}  // namespace dos::sdl::window
