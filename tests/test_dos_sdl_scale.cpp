// The frame scaled into the window's pixels: each window pixel of the 4:3
// area shows the frame pixel the pointer there reports, and the spans of a
// row are drawn in whole cache lines without touching the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <random>
#include <vector>

#include "DOS/frontend/frame_placement.h"
#include "DOS/sdl/video.h"
#include "support/window_sizes.h"

namespace {

using namespace dos::display;
using dos::sdl::video::scaleSpans;
using dos::sdl::video::Span;
using testsupport::WindowSize;

// A frame of random bytes, fixed by `seed`.
std::vector<uint8_t> randomFrame(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> frame(FRAME_WIDTH * FRAME_HEIGHT);
    for (uint8_t& byte : frame) byte = static_cast<uint8_t>(random());
    return frame;
}

// A lookup whose 256 pixel values all differ from each other and from
// UNTOUCHED, the value of window pixels nothing drew.
constexpr uint32_t UNTOUCHED = 0xDEADBEEFu;
std::array<uint32_t, 256> distinctLookup() {
    std::array<uint32_t, 256> lookup{};
    for (uint32_t i = 0; i < 256; ++i) lookup[i] = 0x01000000u * i + 0x10203u;
    return lookup;
}

class Scaling : public ::testing::TestWithParam<WindowSize> {};

// Every window pixel shows the frame pixel the pointer there reports (x in
// half pixels), the bands are left alone, and each frame pixel is a block of
// the same size give or take one window pixel.
TEST_P(Scaling, DrawsEachPixelWhereThePointerFindsIt) {
    const WindowSize& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    const std::vector<uint8_t> frame = randomFrame(7);
    const std::array<uint32_t, 256> lookup = distinctLookup();
    const int pitch = c.width * 4 + 12;  // rows padded, as a surface's may be
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch / 4) * c.height, UNTOUCHED);
    const Span whole{0, FRAME_WIDTH};
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        scaleSpans(placement, frame.data(), lookup.data(), reinterpret_cast<uint8_t*>(pixels.data()), pitch, row,
                   &whole, 1);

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

// Spans of a row are drawn widened to the cache lines of the window they
// touch: every pixel of their blocks is drawn, the pixels around them are
// either left alone or drawn with what the frame shows there, and nothing
// past those lines is written.
struct SpanCase {
    const char* name;
    int width, height, padding;  // padding: pixels past each row's end
    int row;
    std::vector<Span> spans;
};

const SpanCase SPAN_CASES[] = {
    {"OneSpan", 960, 720, 0, 10, {{16, 24}}},
    {"SpansApart", 960, 720, 0, 0, {{0, 1}, {40, 41}, {200, 260}, {319, 320}}},
    {"SpansOneLineApart", 3840, 2160, 0, 199, {{10, 11}, {13, 14}, {300, 320}}},
    {"RowsOfEveryAlignment", 1000, 700, 3, 57, {{1, 2}, {100, 103}, {150, 151}}},
    {"Small", 320, 240, 1, 120, {{5, 9}, {310, 320}}},
};

class ScaleSpansWidening : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ScaleSpansWidening, DrawsWholeLinesAroundTheSpansOnly) {
    const SpanCase& c = GetParam();
    const FramePlacement placement = fitPicture(c.width, c.height);
    const std::vector<uint8_t> frame = randomFrame(3);
    const std::array<uint32_t, 256> lookup = distinctLookup();
    const int pitchPixels = c.width + c.padding;
    const size_t count = static_cast<size_t>(pitchPixels) * c.height;
    // The window's pixels start on a cache line, as SDL's do.
    struct alignas(64) CacheLine {
        uint32_t pixels[16];
    };
    std::vector<CacheLine> lines((count + 15) / 16);
    uint32_t* pixels = lines.front().pixels;
    std::fill_n(pixels, count, UNTOUCHED);
    scaleSpans(placement, frame.data(), lookup.data(), reinterpret_cast<uint8_t*>(pixels), pitchPixels * 4, c.row,
               c.spans.data(), static_cast<int>(c.spans.size()));

    const int top = placement.y + firstAreaRow(placement, c.row);
    const int bottom = placement.y + firstAreaRow(placement, c.row + 1);
    auto line = [&](int x, int y) { return (static_cast<size_t>(y) * pitchPixels + x) / 16; };  // 64 bytes
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint32_t shown = pixels[static_cast<size_t>(y) * pitchPixels + x];
            bool inSpan = false, inSpanLine = false;
            for (const Span& s : c.spans) {
                const int left = placement.x + placement.columnStart[static_cast<size_t>(s.first)];
                const int right = placement.x + placement.columnStart[static_cast<size_t>(s.end)];
                inSpan = inSpan || (y >= top && y < bottom && x >= left && x < right);
                inSpanLine = inSpanLine || (y >= top && y < bottom && line(x, y) >= line(left, y) &&
                                            line(x, y) <= line(right - 1, y));
            }
            if (!inSpan && shown == UNTOUCHED) continue;
            ASSERT_TRUE(inSpanLine) << "(" << x << ", " << y << ") written outside the spans' lines";
            ASSERT_TRUE(x >= placement.x && x < placement.x + placement.width) << "band pixel (" << x << ", " << y << ")";
            int dx = 0, dy = 0;
            windowToDriver(placement, x, y, &dx, &dy);
            ASSERT_EQ(dy, c.row);
            ASSERT_EQ(shown, lookup[frame[static_cast<size_t>(dy) * FRAME_WIDTH + dx / 2]])
                << "(" << x << ", " << y << ")" << (inSpan ? " in a span" : " beside a span");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, ScaleSpansWidening, ::testing::ValuesIn(SPAN_CASES),
                         [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

}  // namespace
