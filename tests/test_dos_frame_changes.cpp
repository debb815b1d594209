// What changed in the frame since a front end showed it: the changed runs of
// a row, and the frame taken through the DAC into pixels of each format,
// with the rows that changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "DOS/frontend/frame_changes.h"

namespace {

using namespace dos::display;

constexpr int WIDTH = FRAME_WIDTH;

// --- changed spans of a row -----------------------------------------------------------

// Every changed pixel lies in a span; spans run left to right apart from
// each other, start and end on changed pixels, and hold unchanged pixels
// only in runs the join allows: at most `joinGap` long, or within one
// 8-pixel block.
void expectSpansOf(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& now, int joinGap) {
    Span spans[MAX_SPANS];
    const int count = changedSpans(shown.data(), now.data(), joinGap, spans);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, MAX_SPANS);
    std::vector<int> spanOf(FRAME_WIDTH, -1);
    for (int i = 0; i < count; ++i) {
        const Span s = spans[i];
        ASSERT_LT(s.first, s.end);
        ASSERT_GE(s.first, 0);
        ASSERT_LE(s.end, FRAME_WIDTH);
        if (i > 0) {
            ASSERT_GT(s.first, spans[i - 1].end) << "spans " << i - 1 << " and " << i << " touch";
        }
        EXPECT_NE(shown[s.first], now[s.first]) << "span " << i << " starts on an unchanged pixel";
        EXPECT_NE(shown[s.end - 1], now[s.end - 1]) << "span " << i << " ends on an unchanged pixel";
        for (int x = s.first; x < s.end; ++x) spanOf[x] = i;
        for (int x = s.first; x < s.end;) {  // runs of unchanged pixels inside
            if (shown[x] != now[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (shown[end] == now[end]) ++end;
            const bool oneBlock = x / 8 == (end - 1) / 8;
            EXPECT_TRUE(end - x <= joinGap || oneBlock) << "unchanged run " << x << ".." << end << " in a span";
            x = end;
        }
    }
    for (int x = 0; x < FRAME_WIDTH; ++x)
        EXPECT_TRUE(shown[x] == now[x] || spanOf[x] >= 0) << "changed pixel " << x << " in no span";
    for (int i = 1; i < count; ++i) {
        const int gap = spans[i].first - spans[i - 1].end;
        EXPECT_TRUE(gap > joinGap && spans[i].first / 8 != (spans[i - 1].end - 1) / 8)
            << "spans " << i - 1 << " and " << i << " should have been joined";
    }
}

TEST(ChangedSpans, EqualRowsHaveNone) {
    std::vector<uint8_t> row(FRAME_WIDTH, 7);
    Span spans[MAX_SPANS];
    EXPECT_EQ(changedSpans(row.data(), row.data(), 0, spans), 0);
}

TEST(ChangedSpans, EdgesOfTheRowAndSinglePixels) {
    std::vector<uint8_t> shown(FRAME_WIDTH, 0), now(FRAME_WIDTH, 0);
    now[0] = now[319] = now[100] = 1;  // the first and last pixels, one alone
    for (int joinGap : {0, 1, 16}) expectSpansOf(shown, now, joinGap);
    Span spans[MAX_SPANS];
    ASSERT_EQ(changedSpans(shown.data(), now.data(), 0, spans), 3);
    EXPECT_EQ(spans[0].first, 0);
    EXPECT_EQ(spans[0].end, 1);
    EXPECT_EQ(spans[1].first, 100);
    EXPECT_EQ(spans[1].end, 101);
    EXPECT_EQ(spans[2].first, 319);
    EXPECT_EQ(spans[2].end, 320);
}

// One pixel in every block: the most spans a row can have.
TEST(ChangedSpans, OnePixelInEveryBlockGivesTheMostSpans) {
    std::vector<uint8_t> shown(FRAME_WIDTH, 0), now(FRAME_WIDTH, 0);
    for (int x = 3; x < FRAME_WIDTH; x += 8) now[x] = 9;
    Span spans[MAX_SPANS];
    EXPECT_EQ(changedSpans(shown.data(), now.data(), 0, spans), MAX_SPANS);
    expectSpansOf(shown, now, 0);
}

TEST(ChangedSpans, RandomRowsAgainstEveryPixel) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> shown(FRAME_WIDTH), now(FRAME_WIDTH);
        for (uint8_t& p : shown) p = static_cast<uint8_t>(random() % 4);
        now = shown;
        const int changes = static_cast<int>(random() % 40);
        for (int i = 0; i < changes; ++i) {  // runs of 1 to 12 changed pixels
            const int at = static_cast<int>(random() % FRAME_WIDTH);
            const int length = 1 + static_cast<int>(random() % 12);
            for (int x = at; x < std::min(at + length, FRAME_WIDTH); ++x) now[x] = static_cast<uint8_t>(now[x] + 1);
        }
        const int joinGap = static_cast<int>(random() % 20);
        expectSpansOf(shown, now, joinGap);
        if (HasFatalFailure() || HasNonfatalFailure()) {
            ADD_FAILURE() << "trial " << trial << ", join gap " << joinGap;
            return;
        }
    }
}

// --- the frame through the DAC as pixels ------------------------------------------------

// The picture a page's canvas shows: the frame through the DAC as RGBA
// bytes, and the rows to put on the canvas again after each change.
class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        // 6-bit DAC values and the 8-bit ones the canvas must get.
        setDac(1, 63, 0, 32);  // 255, 0, 130
        setDac(2, 1, 62, 16);  // 4, 251, 65
        setDac(200, 20, 40, 60);  // 81, 162, 243
        frame[0] = 1;
        frame[WIDTH - 1] = 2;
        frame[199 * WIDTH + 5] = 200;
    }

    void setDac(int index, uint8_t red, uint8_t green, uint8_t blue) {
        dac[3 * index] = red;
        dac[3 * index + 1] = green;
        dac[3 * index + 2] = blue;
    }

    // A pixel of the picture as the bytes in memory a canvas takes.
    std::array<uint8_t, 4> pixel(int x, int y) const {
        std::array<uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &pixels[static_cast<size_t>(y * WIDTH + x)], 4);
        return bytes;
    }

    // The rows whose pixels changed, [first, end).
    struct Rows {
        int first, end;
        bool empty() const { return first >= end; }
    };
    Rows update() {
        takeChanges(*shown, frame.data(), dac.data(), 0, *changes);
        convertChanges(*shown, *changes, pixels.data());
        return changes->empty() ? Rows{0, 0} : Rows{changes->firstRow, changes->endRow};
    }

    std::vector<uint8_t> frame = std::vector<uint8_t>(65536, 0);  // the whole VGA window
    std::vector<uint8_t> dac = std::vector<uint8_t>(768, 0);
    std::unique_ptr<ShownFrame> shown = std::make_unique<ShownFrame>(ShownFrame{RGBA_BYTES});
    std::unique_ptr<FrameChanges> changes = std::make_unique<FrameChanges>();
    std::vector<uint32_t> pixels = std::vector<uint32_t>(FRAME_WIDTH * FRAME_HEIGHT, 0);
};

using Rgba = std::array<uint8_t, 4>;

TEST_F(Picture, FirstUpdateDrawsEveryRowThroughTheWidenedDac) {
    const Rows rows = update();
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 200);
    EXPECT_EQ(pixel(0, 0), (Rgba{255, 0, 130, 255}));
    EXPECT_EQ(pixel(WIDTH - 1, 0), (Rgba{4, 251, 65, 255}));
    EXPECT_EQ(pixel(5, 199), (Rgba{81, 162, 243, 255}));
    EXPECT_EQ(pixel(1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(WIDTH - 1, 199), (Rgba{0, 0, 0, 255}));
}

TEST_F(Picture, NothingChangedGivesNoRows) {
    update();
    EXPECT_TRUE(update().empty());
}

TEST_F(Picture, ChangedPixelsGiveTheRowsFromTheFirstToTheLastChange) {
    update();
    frame[57 * WIDTH + 100] = 1;
    frame[120 * WIDTH + 319] = 2;
    const Rows rows = update();
    EXPECT_EQ(rows.first, 57);
    EXPECT_EQ(rows.end, 121);
    EXPECT_EQ(pixel(100, 57), (Rgba{255, 0, 130, 255}));
    EXPECT_EQ(pixel(319, 120), (Rgba{4, 251, 65, 255}));
    EXPECT_EQ(pixel(0, 0), (Rgba{255, 0, 130, 255}));
    EXPECT_TRUE(update().empty());
}

TEST_F(Picture, ChangeBackIsSeenAgain) {
    update();
    frame[10 * WIDTH] = 2;
    update();
    frame[10 * WIDTH] = 0;
    const Rows rows = update();
    EXPECT_EQ(rows.first, 10);
    EXPECT_EQ(rows.end, 11);
    EXPECT_EQ(pixel(0, 10), (Rgba{0, 0, 0, 255}));
}

TEST_F(Picture, DacChangeRedrawsEveryRowInTheNewColours) {
    update();
    setDac(1, 0, 63, 0);
    const Rows rows = update();
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 200);
    EXPECT_EQ(pixel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(WIDTH - 1, 0), (Rgba{4, 251, 65, 255}));
}

TEST_F(Picture, BytesPastTheDisplayedFrameAreNotShown) {
    update();
    frame[64000] = 1;
    frame[65535] = 2;
    EXPECT_TRUE(update().empty());
}

TEST_F(Picture, StalePictureIsDrawnWhole) {
    update();
    shown->stale = true;  // a new power-on, a resized window
    const Rows rows = update();
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 200);
}


// The same frame in each pixel format: the same colours, each in its place.
TEST_F(Picture, EachPixelFormatPutsTheColoursInItsOwnPlaces) {
    struct Case {
        PixelFormat format;
        uint32_t pixel;  // of palette index 1: 6-bit (63, 0, 32) is (255, 0, 130)
    };
    const Case cases[] = {
        {RGBA_BYTES, 0xFF8200FFu},
        {ARGB8888, 0xFFFF0082u},
        {XRGB8888, 0x00FF0082u},
        {PixelFormat{8, 16, 24, 0xFFu}, 0x8200FFFFu},
    };
    for (const Case& c : cases) {
        setFormat(*shown, c.format);
        EXPECT_EQ(update().end, FRAME_HEIGHT) << "a new format draws every row";
        EXPECT_EQ(pixels[0], c.pixel) << std::hex << c.format.redShift;
        EXPECT_TRUE(update().empty());
    }
}

}  // namespace
