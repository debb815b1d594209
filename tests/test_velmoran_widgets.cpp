// Buttons, icon buttons, checkboxes and the hit test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "VELMORAN/toolkit.h"

namespace {

using velmoran::b;
using velmoran::button;
using velmoran::tileData;

// Checks that the toolkit's widgets draw the right tiles and that its hit test works, all on the
// headless machine. SetUp builds a synthetic tile sheet in which every solid tile's colour encodes
// its column and row. It also paints the VGA window with PAPER and clears the mouse state. Tests
// then compare drawn 16 x 16 cells pixel by pixel, and feed mouse positions in half pixels to
// testBtn. PAPER marks every screen pixel that no widget touched.
constexpr uint8_t PAPER = 9;

// Tiles of rows 0 and 1 are solid, tile (c, r) in colour 1 + c + 16 r; the
// glyph tiles of rows 2 to 6 hold 0 but for one pixel at (5, 7).
uint8_t piece(int col, int row) { return static_cast<uint8_t>(1 + col + 16 * row); }

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::reset();
        // The sheet is 16 tiles across and 7 rows down; TearDown frees it and nulls tileData.
        tileData = static_cast<uint8_t*>(std::calloc(256 * 112, 1));
        for (int y = 0; y < 112; y++)
            for (int x = 0; x < 256; x++) {
                uint8_t v = 0;
                // Example: pixel (40, 20) lies in tile (2, 1), so it gets colour 1 + 2 + 16 = 19.
                if (y < 32) v = piece(x / 16, y / 16);
                else if (x % 16 == 5 && y % 16 == 7) v = 200;
                tileData[y * 256 + x] = v;
            }
        // The sheet's size is recorded as 256 x 112, matching the layout written above.
        b = {};
        b.wide = 256;
        b.tall = 112;
        // The whole 64 KiB window is filled, so a stray or missing pixel shows up as a value other
        // than 9.
        std::memset(dos::memory(0xA000, 0), PAPER, 65536);
        velmoran::m = {};
    }
    void TearDown() override {
        std::free(tileData);
        tileData = nullptr;
    }
    // Mode 13h has 320 bytes per row.
    static uint8_t at(int x, int y) { return dos::machine::vgaWindow()[y * 320 + x]; }

    // The 16 x 16 cell at (x, y) is solid `colour`, or with `glyph` its
    // pixel (5, 7) is the stencilled 0.
    static void expectCell(int x, int y, uint8_t colour, bool glyph) {
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++) {
                // The glyph's stencilled 0 replaces the cell's colour at pixel (5, 7) only.
                const int want = (glyph && i == 5 && j == 7) ? 0 : colour;
                ASSERT_EQ(at(x + i, y + j), want) << "cell at " << x << "," << y << " pixel " << i << "," << j;
            }
    }
};

void expectRecord(const button& r, int x1, int y1, int x2, int y2) {
    EXPECT_EQ(r.isClicked, 0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
}

TEST_F(WidgetTest, ButtonPiecesThenLabel) {
    // One cell per label character plus two end cells: 64 + 16 * (8 + 2) = 224.
    const button r = velmoran::createButton(64, 64, "New game");
    expectRecord(r, 64, 64, 224, 80);
    expectCell(64, 64, piece(0, 1), false);
    const char* label = "New game";
    for (int k = 0; k < 8; k++) {
        SCOPED_TRACE(::testing::Message() << "label cell " << k);
        // Label cells start after the left end at 80; the space at k = 3 gets no glyph.
        expectCell(80 + 16 * k, 64, piece(1, 1), label[k] != ' ');
    }
    expectCell(208, 64, piece(2, 1), false);
    EXPECT_EQ(at(224, 64), PAPER);
    EXPECT_EQ(at(63, 64), PAPER);
    EXPECT_EQ(at(64, 80), PAPER);
}

TEST_F(WidgetTest, EmptyLabelGivesTheTwoEnds) {
    const button r = velmoran::createButton(10, 100, "");
    // With no label, only the two ends are drawn: 10 + 2 * 16 = 42.
    expectRecord(r, 10, 100, 42, 116);
    expectCell(10, 100, piece(0, 1), false);
    expectCell(26, 100, piece(2, 1), false);
    EXPECT_EQ(at(42, 100), PAPER);
}

TEST_F(WidgetTest, IconButtonDrawsRow2Opaque) {
    const button r = velmoran::createIconButton(30, 20, 7);
    expectRecord(r, 30, 20, 46, 36);
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) ASSERT_EQ(at(30 + i, 20 + j), (i == 5 && j == 7) ? 200 : 0);
}

TEST_F(WidgetTest, CheckboxPictures) {
    const button r = velmoran::createCheckbox(16, 128);
    expectRecord(r, 16, 128, 32, 144);
    expectCell(16, 128, piece(4, 1), false);
    const struct {
        uint8_t flag;
        int col;
    } cases[] = {{0, 5}, {1, 4}, {2, 5}, {255, 5}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << int(c.flag));
        velmoran::updateCheckbox(c.flag, 16, 128);
        expectCell(16, 128, piece(c.col, 1), false);
    }
}

TEST_F(WidgetTest, HitTestBoundsAreInclusiveAndHalfPixelsDropped) {
    button r = {};
    r.x1 = 100;
    r.y1 = 50;
    r.x2 = 116;
    r.y2 = 66;
    const struct {
        int16_t x, y;
        uint8_t left, right;
        int8_t want;
    } cases[] = {
        {216, 60, 1, 0, 1},  // middle
        {200, 60, 1, 0, 1},  // column x1
        {199, 60, 1, 0, 0},  // half pixel left of x1 is column 99
        {232, 60, 1, 0, 1},  // column x2
        {233, 60, 1, 0, 1},  // still column x2
        {234, 60, 1, 0, 0},  // column x2 + 1
        {216, 50, 1, 0, 1},  // row y1
        {216, 49, 1, 0, 0},
        {216, 66, 1, 0, 1},  // row y2
        {216, 67, 1, 0, 0},
        {216, 60, 0, 0, 0},  // button up
        {216, 60, 0, 1, 0},  // right button only
        {216, 60, 1, 1, 1},
    };
    for (const auto& c : cases) {
        velmoran::m.x = c.x;
        velmoran::m.y = c.y;
        velmoran::m.buttonLeft = c.left;
        velmoran::m.buttonRight = c.right;
        // Mouse x is in half pixels: 233 / 2 is column 116, which equals x2 and hits, while 234
        // gives column 117 and misses. The right button alone never counts as a click.
        EXPECT_EQ(velmoran::testBtn(&r), c.want) << "x=" << c.x << " y=" << c.y << " left=" << int(c.left);
    }
    // The record is left alone, its flag included.
    r.isClicked = 1;
    velmoran::testBtn(&r);
    EXPECT_EQ(r.isClicked, 1);
    EXPECT_EQ(r.x2, 116);
}

TEST_F(WidgetTest, NeighboursShareTheirCommonColumn) {
    button left = {};
    left.x1 = 0;
    left.y1 = 0;
    left.x2 = 16;
    left.y2 = 16;
    button right = left;
    right.x1 = 16;
    right.x2 = 32;
    velmoran::m.buttonLeft = 1;
    velmoran::m.y = 8;
    // Column 16 is both the left button's x2 and the right button's x1, so both report a hit.
    velmoran::m.x = 32;  // column 16
    EXPECT_EQ(velmoran::testBtn(&left), 1);
    EXPECT_EQ(velmoran::testBtn(&right), 1);
    velmoran::m.x = 34;  // column 17
    EXPECT_EQ(velmoran::testBtn(&left), 0);
    EXPECT_EQ(velmoran::testBtn(&right), 1);
}

}  // namespace
