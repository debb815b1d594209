// The frame's place in a display of any size and the pointer mapped back
// through it.
#include <gtest/gtest.h>

#include "DOS/frontend/frame_placement.h"
#include "support/window_sizes.h"

namespace {

using namespace dos::display;
using testsupport::WindowSize;

class Placement : public ::testing::TestWithParam<WindowSize> {};

TEST_P(Placement, FillsTheLargestCentredFourByThreeArea) {
    const WindowSize& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    EXPECT_EQ(placement.x, c.x);
    EXPECT_EQ(placement.y, c.y);
    EXPECT_EQ(placement.width, c.areaWidth);
    EXPECT_EQ(placement.height, c.areaHeight);
}

// The first display pixel of each frame column and row reports that column
// and row, and the pixel before it the one before: the pointer and the
// drawing agree on every boundary.
TEST_P(Placement, EachFramePixelsFirstDisplayPixelMapsBackToIt) {
    const WindowSize& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    for (int column = 0; column < FRAME_WIDTH; ++column) {
        const int first = placement.x + firstAreaColumn(placement, column);
        EXPECT_EQ(placement.columnStart[static_cast<size_t>(column)], first - placement.x);
        int x = -1, y = -1;
        windowToDriver(placement, first, placement.y, &x, &y);
        ASSERT_EQ(x / 2, column) << "display column " << first;
        if (column == 0) continue;
        windowToDriver(placement, first - 1, placement.y, &x, &y);
        ASSERT_EQ(x / 2, column - 1) << "display column " << first - 1;
    }
    EXPECT_EQ(firstAreaColumn(placement, FRAME_WIDTH), placement.width);
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int first = placement.y + firstAreaRow(placement, row);
        int x = -1, y = -1;
        windowToDriver(placement, placement.x, first, &x, &y);
        ASSERT_EQ(y, row) << "display row " << first;
        if (row == 0) continue;
        windowToDriver(placement, placement.x, first - 1, &x, &y);
        ASSERT_EQ(y, row - 1) << "display row " << first - 1;
    }
    EXPECT_EQ(firstAreaRow(placement, FRAME_HEIGHT), placement.height);
}

TEST_P(Placement, PointerOutsideTheAreaStopsAtTheNearestEdge) {
    const WindowSize& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    const int left = placement.x, right = placement.x + placement.width - 1;
    const int top = placement.y, bottom = placement.y + placement.height - 1;
    const int middleX = left + placement.width / 2, middleY = top + placement.height / 2;
    struct Point {
        int x, y;
    };
    // Outside (bands, or dragged beyond the display) and the edge pixel it stops at.
    const Point pairs[][2] = {
        {{0, 0}, {left, top}},
        {{c.width - 1, c.height - 1}, {right, bottom}},
        {{-50, c.height + 50}, {left, bottom}},
        {{c.width + 50, middleY}, {right, middleY}},
        {{middleX, -1}, {middleX, top}},
    };
    for (const auto& pair : pairs) {
        int x = -1, y = -1, edgeX = -1, edgeY = -1;
        windowToDriver(placement, pair[0].x, pair[0].y, &x, &y);
        windowToDriver(placement, pair[1].x, pair[1].y, &edgeX, &edgeY);
        EXPECT_EQ(x, edgeX) << "from (" << pair[0].x << ", " << pair[0].y << ")";
        EXPECT_EQ(y, edgeY) << "from (" << pair[0].x << ", " << pair[0].y << ")";
    }
    int x = -1, y = -1;
    windowToDriver(placement, left, top, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    windowToDriver(placement, right, bottom, &x, &y);
    EXPECT_EQ(x / 2, 319);
    EXPECT_EQ(y, 199);
}

INSTANTIATE_TEST_SUITE_P(Windows, Placement, ::testing::ValuesIn(testsupport::WINDOW_SIZES),
                         ::testing::PrintToStringParamName());

// A display with no room for a pixel places nothing, and the pointer there
// reads the frame's top-left corner instead of dividing by zero.
TEST(Placement, DisplayTooSmallForAPixelGetsAnEmptyArea) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{0, 0}, Size{1, 0}, Size{0, 1}, Size{1, 1}, Size{-5, 100}, Size{100, -5}}) {
        const FramePlacement placement = fitPicture(size.width, size.height);
        EXPECT_EQ(placement.width, 0) << size.width << " x " << size.height;
        EXPECT_EQ(placement.height, 0) << size.width << " x " << size.height;
        int x = -1, y = -1;
        windowToDriver(placement, 0, 0, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

}  // namespace
