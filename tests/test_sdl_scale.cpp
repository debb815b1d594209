// The frame in a window of any size: the 4:3 area it fills, the pixels it
// draws there, and the pointer mapped back through the same scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DOS/sdl_window.h"

namespace {

using namespace dos::sdl::window;

// A window size and the area expected for it: the largest 4:3 rectangle in the window, centred,
// with sizes and offsets truncated.
struct WindowCase {
    const char* name;
    int width, height;
    int x, y, areaWidth, areaHeight;  // the 4:3 area expected
};

// 1000 x 500 is bound by its height: 500 * 4 / 3 = 666 and x = (1000 - 666) / 2 = 167. 500 x 700
// is bound by its width: 375 high and y = 325 / 2 = 162. 777 x 555 gives 740 wide and x = 37 / 2 =
// 18.
constexpr WindowCase WINDOW_CASES[] = {
    {"Default", 960, 720, 0, 0, 960, 720},
    {"Smallest", 320, 240, 0, 0, 320, 240},
    {"WideBandsLeftAndRight", 1000, 500, 167, 0, 666, 500},
    {"TallBandsAboveAndBelow", 500, 700, 0, 162, 500, 375},
    {"FullScreenFiveByFour", 1280, 1024, 0, 32, 1280, 960},
    {"OddSizes", 641, 481, 0, 0, 641, 480},
    {"NotAMultiple", 777, 555, 18, 0, 740, 555},
};

class Scaling : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Scaling, FillsTheLargestCentredFourByThreeArea) {
    const WindowCase& c = GetParam();
    const Picture picture = fitPicture(c.width, c.height);
    EXPECT_EQ(picture.x, c.x);
    EXPECT_EQ(picture.y, c.y);
    EXPECT_EQ(picture.width, c.areaWidth);
    EXPECT_EQ(picture.height, c.areaHeight);
}

// Every window pixel shows the frame pixel the pointer there reports (x in
// half pixels), the bands are left alone, and each frame pixel is a block of
// the same size give or take one window pixel.
TEST_P(Scaling, DrawsEachPixelWhereThePointerFindsIt) {
    const WindowCase& c = GetParam();
    const Picture picture = fitPicture(c.width, c.height);
    // A fixed seed, so every run draws the same random frame.
    std::mt19937 random(7);
    std::vector<uint8_t> frame(FRAME_WIDTH * FRAME_HEIGHT);
    for (uint8_t& byte : frame) byte = static_cast<uint8_t>(random());
    uint32_t lookup[256];
    // Each colour index maps to a distinct value with the index in the top byte, so a wrong lookup
    // shows up.
    for (int i = 0; i < 256; ++i) lookup[i] = 0x01000000u * static_cast<uint32_t>(i) + 0x10203u;
    // Fill for pixels the scaler must not write: the bands and the row padding.
    constexpr uint32_t UNTOUCHED = 0xDEADBEEFu;
    // Twelve spare bytes at the end of each row make a scaler that steps by width * 4 instead of
    // by the pitch fail.
    const int pitch = c.width * 4 + 12;  // rows padded, as a surface's may be
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch / 4) * c.height, UNTOUCHED);
    // Draws the whole frame, one row at a time across all its columns.
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        scaleSpan(picture, frame.data(), lookup, reinterpret_cast<uint8_t*>(pixels.data()), pitch,
                  row, 0, FRAME_WIDTH);

    std::vector<int> columnWidth(FRAME_WIDTH), rowHeight(FRAME_HEIGHT);
    for (int py = 0; py < c.height; ++py) {
        for (int px = 0; px < c.width; ++px) {
            const uint32_t shown = pixels[static_cast<size_t>(py) * (pitch / 4) + px];
            const bool inArea = px >= picture.x && px < picture.x + picture.width &&
                                py >= picture.y && py < picture.y + picture.height;
            if (!inArea) {
                ASSERT_EQ(shown, UNTOUCHED) << "band pixel (" << px << ", " << py << ")";
                continue;
            }
            int x = -1, y = -1;
            // Maps the window pixel back to the frame; x comes in half pixels, 0 to 639, so x / 2
            // is the frame column.
            windowToDriver(picture, px, py, &x, &y);
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 639);
            ASSERT_GE(y, 0);
            ASSERT_LE(y, 199);
            ASSERT_EQ(shown, lookup[frame[static_cast<size_t>(y) * FRAME_WIDTH + x / 2]])
                << "window pixel (" << px << ", " << py << ")";
            // The top row of the area counts how many window columns each frame column covers, and
            // the left column counts how many window rows each frame row covers.
            if (py == picture.y) ++columnWidth[static_cast<size_t>(x / 2)];
            if (px == picture.x) ++rowHeight[static_cast<size_t>(y)];
        }
    }
    const auto [narrowest, widest] = std::minmax_element(columnWidth.begin(), columnWidth.end());
    EXPECT_GE(*narrowest, 1);
    // The counts may differ by at most one, so the remainder is spread out rather than bunched in
    // one place.
    EXPECT_LE(*widest - *narrowest, 1);
    const auto [lowest, highest] = std::minmax_element(rowHeight.begin(), rowHeight.end());
    EXPECT_GE(*lowest, 1);
    EXPECT_LE(*highest - *lowest, 1);
}

TEST_P(Scaling, PointerOutsideTheAreaStopsAtTheNearestEdge) {
    const WindowCase& c = GetParam();
    const Picture picture = fitPicture(c.width, c.height);
    // The edge pixels of the area, inclusive.
    const int left = picture.x, right = picture.x + picture.width - 1;
    const int top = picture.y, bottom = picture.y + picture.height - 1;
    const int middleX = left + picture.width / 2, middleY = top + picture.height / 2;
    struct Point {
        int x, y;
    };
    // Outside (bands, or dragged beyond the window) and the edge pixel it stops at.
    const Point pairs[][2] = {
        {{0, 0}, {left, top}},
        {{c.width - 1, c.height - 1}, {right, bottom}},
        {{-50, c.height + 50}, {left, bottom}},
        {{c.width + 50, middleY}, {right, middleY}},
        {{middleX, -1}, {middleX, top}},
    };
    for (const auto& pair : pairs) {
        int x = -1, y = -1, edgeX = -1, edgeY = -1;
        // Each outside point must give the same frame position as its nearest edge pixel,
        // including negative coordinates and ones beyond the window.
        windowToDriver(picture, pair[0].x, pair[0].y, &x, &y);
        windowToDriver(picture, pair[1].x, pair[1].y, &edgeX, &edgeY);
        EXPECT_EQ(x, edgeX) << "from (" << pair[0].x << ", " << pair[0].y << ")";
        EXPECT_EQ(y, edgeY) << "from (" << pair[0].x << ", " << pair[0].y << ")";
    }
    int x = -1, y = -1;
    windowToDriver(picture, left, top, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    windowToDriver(picture, right, bottom, &x, &y);
    // The far corner lands on the last frame column and row.
    EXPECT_EQ(x / 2, 319);
    EXPECT_EQ(y, 199);
}

INSTANTIATE_TEST_SUITE_P(Windows, Scaling, ::testing::ValuesIn(WINDOW_CASES),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // The case's name becomes the test's name.
                             return std::string(info.param.name);
                         });

// A changed part of a row is drawn without touching the rest of it.
TEST(ScaleSpan, DrawsOnlyTheColumnsAsked) {
    // At 960 x 720 each frame column covers 3 window pixels and each frame row 3.6, so row 10 is
    // drawn on window rows 36 to 39, and columns 16 to 24, end excluded, on pixels 48 to 71.
    const Picture picture = fitPicture(960, 720);
    std::vector<uint8_t> frame(FRAME_WIDTH * FRAME_HEIGHT, 1);
    // Only colour 1 is non-zero and every frame byte is 1, so any written pixel shows as 0xAAAAAA
    // and all others stay 0.
    const uint32_t lookup[256] = {0, 0xAAAAAAu};
    // These rows are not padded.
    const int pitch = 960 * 4;
    std::vector<uint32_t> pixels(960 * 720, 0);
    scaleSpan(picture, frame.data(), lookup, reinterpret_cast<uint8_t*>(pixels.data()), pitch, 10,
              16, 24);
    for (int py = 0; py < 720; ++py)
        for (int px = 0; px < 960; ++px) {
            const bool inside = py >= 36 && py < 40 && px >= 48 && px < 72;  // rows 36..39: row 10
            ASSERT_EQ(pixels[static_cast<size_t>(py) * 960 + px], inside ? 0xAAAAAAu : 0u)
                << "(" << px << ", " << py << ")";
        }
}

}  // namespace
