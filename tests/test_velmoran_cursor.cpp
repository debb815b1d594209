// The software cursor's save-under: show, restore, and the caller's duties.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "VELMORAN/toolkit.h"

namespace {

using velmoran::b;
using velmoran::tileData;

// The cursor tile (3, 1): a triangle of colour 250 below the diagonal,
// index 0 (see-through) above it.
bool cursorCovers(int i, int j) { return i <= j; }

uint8_t* window() { return dos::memory(0xA000, 0); }

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::reset();
        tileData = static_cast<uint8_t*>(std::calloc(64 * 32, 1));
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++) tileData[(16 + j) * 64 + 48 + i] = cursorCovers(i, j) ? 250 : 0;
        b = {};
        b.wide = 64;
        b.tall = 32;
        // Every byte of the VGA window different from its neighbours.
        for (int pos = 0; pos < 65536; pos++) window()[pos] = static_cast<uint8_t>(1 + pos % 241);
        before.assign(window(), window() + 65536);
        velmoran::m = {};
    }
    void TearDown() override {
        std::free(tileData);
        tileData = nullptr;
    }
    void pointAt(int16_t x, int16_t y) {
        velmoran::m.x = x;
        velmoran::m.y = y;
    }
    static uint8_t at(int x, int y) { return window()[(y * 320 + x) & 0xFFFF]; }
    uint8_t was(int x, int y) const { return before[(y * 320 + x) & 0xFFFF]; }

    std::vector<uint8_t> before;
};

TEST_F(CursorTest, ShowDrawsSeeThroughAndSavesAllPixels) {
    pointAt(101, 40);  // column 50
    const uint64_t retraces = dos::headless::retraces();
    velmoran::mouseShow();
    EXPECT_EQ(dos::headless::retraces(), retraces + 1);
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) {
            ASSERT_EQ(at(50 + i, 40 + j), cursorCovers(i, j) ? 250 : was(50 + i, 40 + j)) << i << "," << j;
            ASSERT_EQ(velmoran::mpix[i][j], was(50 + i, 40 + j)) << i << "," << j;
        }
    EXPECT_EQ(at(49, 40), was(49, 40));
    EXPECT_EQ(at(66, 40), was(66, 40));
}

TEST_F(CursorTest, RoundTripAtTheBottomRightCorner) {
    // Column 319, row 199: the square runs past the frame's edges.
    pointAt(639, 199);
    velmoran::mouseShow();
    EXPECT_EQ(at(319, 199), 250);  // the hot spot is the tile's top-left pixel
    velmoran::mouseRestore();
    EXPECT_EQ(std::memcmp(window(), before.data(), 65536), 0);
}

TEST_F(CursorTest, SecondShowLeavesACursorImageBehind) {
    pointAt(200, 100);
    velmoran::mouseShow();
    velmoran::mouseShow();
    velmoran::mouseRestore();
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(at(100 + i, 100 + j), cursorCovers(i, j) ? 250 : was(100 + i, 100 + j)) << i << "," << j;
}

TEST_F(CursorTest, RestoreUndoesDrawingInsideTheSquareOnly) {
    pointAt(200, 100);  // square: columns 100 to 115, rows 100 to 115
    velmoran::mouseShow();
    nurv::plotPixel(110, 101, 7);  // see-through part of the cursor
    nurv::plotPixel(103, 110, 7);  // under the cursor
    nurv::plotPixel(116, 101, 7);  // just outside
    nurv::plotPixel(100, 99, 7);
    velmoran::mouseRestore();
    EXPECT_EQ(at(110, 101), was(110, 101));
    EXPECT_EQ(at(103, 110), was(103, 110));
    EXPECT_EQ(at(116, 101), 7);
    EXPECT_EQ(at(100, 99), 7);
}

TEST_F(CursorTest, RestoreWritesAtTheCurrentPointer) {
    pointAt(0, 0);
    velmoran::mouseShow();
    pointAt(100, 20);  // column 50
    velmoran::mouseRestore();
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) ASSERT_EQ(at(50 + i, 20 + j), was(i, j)) << i << "," << j;
}

// Show and restore give, at every pointer position, what the pixel-by-pixel
// save-under gives: the square lying whole in the window, its last pixel at
// offset 65,535 exactly (column 240, row 189), one pixel further, and the
// rows that wrap past the window's end.
TEST_F(CursorTest, EveryPositionMatchesThePixelByPixelSaveUnder) {
    const int16_t columns[] = {0, 2, 200, 478, 480, 482, 608, 638, 639};
    for (int16_t x : columns)
        for (int16_t y = 0; y < 200; y++) {
            for (int pos = 0; pos < 65536; pos++) window()[pos] = static_cast<uint8_t>((pos * 7 + x + y) % 251 + 1);
            const std::vector<uint8_t> start(window(), window() + 65536);
            const uint16_t px = static_cast<uint16_t>(x / 2), py = static_cast<uint16_t>(y);
            uint16_t expectedSave[16][16];
            std::vector<uint8_t> expectedShown = start;
            for (int i = 0; i < 16; i++)
                for (int j = 0; j < 16; j++) {
                    const uint16_t offset = static_cast<uint16_t>((py + j) * 320 + px + i);
                    expectedSave[i][j] = start[offset];
                    if (cursorCovers(i, j)) expectedShown[offset] = 250;
                }
            pointAt(x, y);
            velmoran::mouseShow();
            ASSERT_EQ(std::memcmp(velmoran::mpix, expectedSave, sizeof expectedSave), 0) << x << "," << y;
            ASSERT_EQ(std::memcmp(window(), expectedShown.data(), 65536), 0) << x << "," << y;
            velmoran::mpix[3][5] = 0x1234;  // restore writes the low byte of each entry
            velmoran::mouseRestore();
            std::vector<uint8_t> expectedRestored = start;
            expectedRestored[static_cast<uint16_t>((py + 5) * 320 + px + 3)] = 0x34;
            ASSERT_EQ(std::memcmp(window(), expectedRestored.data(), 65536), 0) << x << "," << y;
        }
}

}  // namespace
