// The frame scaled into the window's pixels: each window pixel of the 4:3
// area shows the frame pixel the pointer there reports, and a changed part
// of a row is drawn alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "DOS/display_geometry.h"
#include "DOS/sdl_video.h"
#include "support/window_sizes.h"

namespace {

using namespace dos::display;
using dos::sdl::video::scaleSpan;
using testsupport::WindowSize;

class Scaling : public ::testing::TestWithParam<WindowSize> {};

// Every window pixel shows the frame pixel the pointer there reports (x in
// half pixels), the bands are left alone, and each frame pixel is a block of
// the same size give or take one window pixel.
TEST_P(Scaling, DrawsEachPixelWhereThePointerFindsIt) {
    const WindowSize& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    std::mt19937 random(7);
    std::vector<uint8_t> frame(FRAME_WIDTH * FRAME_HEIGHT);
    for (uint8_t& byte : frame) byte = static_cast<uint8_t>(random());
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) lookup[i] = 0x01000000u * static_cast<uint32_t>(i) + 0x10203u;
    constexpr uint32_t UNTOUCHED = 0xDEADBEEFu;
    const int pitch = c.width * 4 + 12;  // rows padded, as a surface's may be
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch / 4) * c.height, UNTOUCHED);
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        scaleSpan(placement, frame.data(), lookup, reinterpret_cast<uint8_t*>(pixels.data()), pitch,
                  row, 0, FRAME_WIDTH);

    std::vector<int> columnWidth(FRAME_WIDTH), rowHeight(FRAME_HEIGHT);
    for (int py = 0; py < c.height; ++py) {
        for (int px = 0; px < c.width; ++px) {
            const uint32_t shown = pixels[static_cast<size_t>(py) * (pitch / 4) + px];
            const bool inArea = px >= placement.x && px < placement.x + placement.width &&
                                py >= placement.y && py < placement.y + placement.height;
            if (!inArea) {
                ASSERT_EQ(shown, UNTOUCHED) << "band pixel (" << px << ", " << py << ")";
                continue;
            }
            int x = -1, y = -1;
            windowToDriver(placement, px, py, &x, &y);
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 639);
            ASSERT_GE(y, 0);
            ASSERT_LE(y, 199);
            ASSERT_EQ(shown, lookup[frame[static_cast<size_t>(y) * FRAME_WIDTH + x / 2]])
                << "window pixel (" << px << ", " << py << ")";
            if (py == placement.y) ++columnWidth[static_cast<size_t>(x / 2)];
            if (px == placement.x) ++rowHeight[static_cast<size_t>(y)];
        }
    }
    const auto [narrowest, widest] = std::minmax_element(columnWidth.begin(), columnWidth.end());
    EXPECT_GE(*narrowest, 1);
    EXPECT_LE(*widest - *narrowest, 1);
    const auto [lowest, highest] = std::minmax_element(rowHeight.begin(), rowHeight.end());
    EXPECT_GE(*lowest, 1);
    EXPECT_LE(*highest - *lowest, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, Scaling, ::testing::ValuesIn(testsupport::WINDOW_SIZES),
                         ::testing::PrintToStringParamName());

// A changed part of a row is drawn without touching the rest of it.
TEST(ScaleSpan, DrawsOnlyTheColumnsAsked) {
    const FramePlacement placement = fitPicture(960, 720);
    std::vector<uint8_t> frame(FRAME_WIDTH * FRAME_HEIGHT, 1);
    const uint32_t lookup[256] = {0, 0xAAAAAAu};
    const int pitch = 960 * 4;
    std::vector<uint32_t> pixels(960 * 720, 0);
    scaleSpan(placement, frame.data(), lookup, reinterpret_cast<uint8_t*>(pixels.data()), pitch, 10,
              16, 24);
    for (int py = 0; py < 720; ++py)
        for (int px = 0; px < 960; ++px) {
            const bool inside = py >= 36 && py < 40 && px >= 48 && px < 72;  // rows 36..39: row 10
            ASSERT_EQ(pixels[static_cast<size_t>(py) * 960 + px], inside ? 0xAAAAAAu : 0u)
                << "(" << px << ", " << py << ")";
        }
}

}  // namespace
