// The canvas's picture: the frame through the DAC as RGBA bytes, and the
// rows the page must put on the canvas again after each change.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DOS/web/picture.h"

namespace {

using dos::web::CanvasPicture;
using dos::web::RowSpan;
using dos::web::updatePicture;

// Pixels per row; with 200 rows the displayed frame is the first 64000 bytes.
constexpr int WIDTH = 320;

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        // 6-bit DAC values and the 8-bit ones the canvas must get.
        setDac(1, 63, 0, 32);  // 255, 0, 130
        // The expected values fit (v << 2) | (v >> 4): 32 gives 128 + 2 = 130, 62 gives 248 + 3 =
        // 251, 63 gives 252 + 3 = 255.
        setDac(2, 1, 62, 16);  // 4, 251, 65
        setDac(200, 20, 40, 60);  // 81, 162, 243
        // Top-left, top-right and column 5 of the last row, so the first update's checks reach
        // both ends of the frame.
        frame[0] = 1;
        frame[WIDTH - 1] = 2;
        frame[199 * WIDTH + 5] = 200;
    }

    void setDac(int index, uint8_t red, uint8_t green, uint8_t blue) {
        // Three bytes per entry, red, green, blue, so entry 200 starts at byte 600; 768 bytes hold
        // 256 entries.
        dac[3 * index] = red;
        dac[3 * index + 1] = green;
        dac[3 * index + 2] = blue;
    }

    std::array<uint8_t, 4> pixel(int x, int y) const {
        // rgba holds 4 bytes per pixel, row after row, WIDTH pixels a row.
        const uint8_t* p = picture->rgba + 4 * (y * WIDTH + x);
        return {p[0], p[1], p[2], p[3]};
    }

    // updatePicture returns the changed rows as [first, end).
    RowSpan update() { return updatePicture(*picture, frame.data(), dac.data()); }

    // 65536 bytes, more than the 64000 displayed, so writes past the displayed frame can be
    // tested.
    std::vector<uint8_t> frame = std::vector<uint8_t>(65536, 0);  // the whole VGA window
    std::vector<uint8_t> dac = std::vector<uint8_t>(768, 0);
    // A fresh picture for each test, so each test's first update draws every row.
    std::unique_ptr<CanvasPicture> picture = std::make_unique<CanvasPicture>();
};

using Rgba = std::array<uint8_t, 4>;

TEST_F(Picture, FirstUpdateDrawsEveryRowThroughTheWidenedDac) {
    const RowSpan rows = update();
    EXPECT_EQ(rows.first, 0);
    // end is one past the last row, so rows 0 to 199.
    EXPECT_EQ(rows.end, 200);
    EXPECT_EQ(pixel(0, 0), (Rgba{255, 0, 130, 255}));
    EXPECT_EQ(pixel(WIDTH - 1, 0), (Rgba{4, 251, 65, 255}));
    EXPECT_EQ(pixel(5, 199), (Rgba{81, 162, 243, 255}));
    // Unset pixels use entry 0, all zeros; alpha is 255 throughout.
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
    const RowSpan rows = update();
    EXPECT_EQ(rows.first, 57);
    // Changes in rows 57 and 120 give 57 to 121; the unchanged rows between them are included.
    EXPECT_EQ(rows.end, 121);
    EXPECT_EQ(pixel(100, 57), (Rgba{255, 0, 130, 255}));
    EXPECT_EQ(pixel(319, 120), (Rgba{4, 251, 65, 255}));
    // Rows outside the span keep what the earlier update drew.
    EXPECT_EQ(pixel(0, 0), (Rgba{255, 0, 130, 255}));
    EXPECT_TRUE(update().empty());
}

TEST_F(Picture, ChangeBackIsSeenAgain) {
    update();
    frame[10 * WIDTH] = 2;
    update();
    // Going back to 0 is itself a change against what the previous update drew.
    frame[10 * WIDTH] = 0;
    const RowSpan rows = update();
    EXPECT_EQ(rows.first, 10);
    EXPECT_EQ(rows.end, 11);
    EXPECT_EQ(pixel(0, 10), (Rgba{0, 0, 0, 255}));
}

TEST_F(Picture, DacChangeRedrawsEveryRowInTheNewColours) {
    update();
    // Only entry 1 changes, yet all 200 rows come back; pixels of entry 2 keep their colours.
    setDac(1, 0, 63, 0);
    const RowSpan rows = update();
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 200);
    EXPECT_EQ(pixel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(WIDTH - 1, 0), (Rgba{4, 251, 65, 255}));
}

TEST_F(Picture, BytesPastTheDisplayedFrameAreNotShown) {
    update();
    // Offsets from 64000 up lie past row 199 and give no rows.
    frame[64000] = 1;
    frame[65535] = 2;
    EXPECT_TRUE(update().empty());
}

TEST_F(Picture, ForgottenPictureIsDrawnWhole) {
    update();
    // With drawn cleared the next update returns all 200 rows, as on the first update.
    picture->drawn = false;  // a new power-on
    const RowSpan rows = update();
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, 200);
}

}  // namespace
