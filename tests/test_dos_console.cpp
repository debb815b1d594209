// Console text in mode 13h: 40 x 25 cells of 8 x 8 pixels written as the
// BIOS teletype writes them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DOS/machine/core.h"
#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

// A colour that is neither 0 nor 15, the only values a text cell gets, so every pixel the console
// touched differs from an untouched one.
constexpr uint8_t BACKGROUND = 6;

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::reset();
        dos::REGS in{}, out{};
        in.x.ax = 0x0013;
        dos::int86(0x10, &in, &out);
        // The frame is filled after the mode set, because mode 13h clears the window to 0.
        std::memset(dos::machine::vgaWindow(), BACKGROUND, dos::machine::FRAME_SIZE);
    }

    // True when the cell at text column `col`, row `row` shows `ch`:
    // glyph pixels 15, all others 0.
    static bool cellShows(int col, int row, char ch) {
        // The font starts at FONT_FIRST, so `ch` must lie in the font's range; bit 0x80 of each
        // row byte is the leftmost pixel.
        const uint8_t* glyph = dos::core::font8x8[ch - dos::core::FONT_FIRST];
        const uint8_t* frame = dos::machine::vgaWindow();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t want = (glyph[y] & (0x80 >> x)) ? 15 : 0;
                // There are 320 bytes per pixel row, and cell (col, row) starts at pixel (col * 8,
                // row * 8); for example, cell (32, 18) starts at byte 144 * 320 + 256.
                if (frame[(row * 8 + y) * 320 + col * 8 + x] != want) return false;
            }
        return true;
    }

    // Spaces and a row scrolled in are cleared to 0, not to BACKGROUND, so this check takes the
    // colour it expects.
    static bool cellIs(int col, int row, uint8_t colour) {
        const uint8_t* frame = dos::machine::vgaWindow();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (frame[(row * 8 + y) * 320 + col * 8 + x] != colour) return false;
        return true;
    }
};

TEST_F(Console, FontHasADistinctVisibleGlyphForEveryPrintableCode) {
    std::set<std::string> seen;
    for (int c = 33; c <= 126; ++c) {
        // Indexing by c - 32 takes code 32 as the first glyph; each glyph must be non-blank and
        // must differ from every glyph before it.
        std::string rows(reinterpret_cast<const char*>(dos::core::font8x8[c - 32]), 8);
        EXPECT_NE(rows, std::string(8, '\0')) << "code " << c << " is blank";
        EXPECT_TRUE(seen.insert(rows).second) << "code " << c << " looks like another";
    }
}

TEST_F(Console, Column73Row19LandsBesideThePlayView) {
    // gotoxy is 1-based and columns wrap at 40, so (73, 19) is cell (72 mod 40, 18) = (32, 18).
    dos::gotoxy(73, 19);
    EXPECT_EQ(dos::cprintf("X"), 1);
    EXPECT_TRUE(cellShows(32, 18, 'X'));  // pixel column 256, pixel row 144
    const uint8_t* frame = dos::machine::vgaWindow();
    // The glyph's whole cell was written, nothing outside it.
    int changed = 0;
    // Every pixel outside the 8 x 8 cell at (256, 144) must still hold BACKGROUND.
    for (uint32_t i = 0; i < dos::machine::FRAME_SIZE; ++i) {
        int x = int(i % 320), y = int(i / 320);
        bool inCell = x >= 256 && x < 264 && y >= 144 && y < 152;
        if (!inCell) changed += frame[i] != BACKGROUND;
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(Console, ColumnsAreTakenModulo40) {
    struct Case {
        int x;
        int cell;
    };
    // The cell is (x - 1) mod 40: 41 gives 0, 73 gives 32, 80 gives 39.
    const Case cases[] = {{1, 0}, {40, 39}, {41, 0}, {73, 32}, {80, 39}};
    for (const Case& c : cases) {
        dos::gotoxy(c.x, 2);
        dos::cprintf("Q");
        EXPECT_TRUE(cellShows(c.cell, 1, 'Q')) << "gotoxy(" << c.x << ", 2)";
    }
}

TEST_F(Console, NewLineGoesToTheStartOfTheNextRow) {
    dos::gotoxy(5, 3);
    // A newline also returns to column 0, so B lands at cell 0 and not below A.
    dos::cprintf("A\nB");
    EXPECT_TRUE(cellShows(4, 2, 'A'));
    EXPECT_TRUE(cellShows(0, 3, 'B'));
}

TEST_F(Console, LongLineWrapsToTheNextRow) {
    // Column 39 is cell 38; B fills cell 39, the last in the row, and C wraps to cell 0 of the
    // next row.
    dos::gotoxy(39, 1);
    dos::cprintf("ABC");
    EXPECT_TRUE(cellShows(38, 0, 'A'));
    EXPECT_TRUE(cellShows(39, 0, 'B'));
    EXPECT_TRUE(cellShows(0, 1, 'C'));
}

TEST_F(Console, PastTheLastRowTheFrameScrollsUpOneTextRow) {
    dos::gotoxy(1, 1);
    dos::cprintf("T");
    dos::gotoxy(1, 2);
    dos::cprintf("U");
    // V goes to cell 2 of the bottom row 24. The newline after it passes the last row and scrolls
    // everything up 8 pixel rows, so V ends in row 23 and W in row 24.
    dos::gotoxy(3, 25);
    dos::cprintf("V\nW");
    EXPECT_TRUE(cellShows(0, 0, 'U'));  // row 2 moved to row 1; T is gone
    EXPECT_TRUE(cellShows(2, 23, 'V'));
    EXPECT_TRUE(cellShows(0, 24, 'W'));
    EXPECT_TRUE(cellIs(1, 24, 0));  // the new bottom row is blank
    EXPECT_TRUE(cellIs(39, 24, 0));
}

TEST_F(Console, FillingTheLastCellScrollsAtOnce) {
    // Filling cell 39 of row 24 wraps past the last cell, which scrolls at once: E moves up to row
    // 23 and row 24 is blank.
    dos::gotoxy(40, 25);
    dos::cprintf("E");
    EXPECT_TRUE(cellShows(39, 23, 'E'));
    EXPECT_TRUE(cellIs(0, 24, 0));
}

TEST_F(Console, CprintfFormatsLikePrintfAndCountsCharacters) {
    dos::gotoxy(1, 1);
    unsigned long money = 100000;
    // "100000" (6), a space (1), "7  " (3), "|" (1) and "ok" (2) make 13 characters.
    EXPECT_EQ(dos::cprintf("%lu %-3d|%s", money, 7, "ok"), 13);
    const char* expected = "100000 7  |ok";
    for (int i = 0; expected[i]; ++i) {
        if (expected[i] == ' ')
            EXPECT_TRUE(cellIs(i, 0, 0)) << "cell " << i;
        else
            EXPECT_TRUE(cellShows(i, 0, expected[i])) << "cell " << i;
    }
    // Empty output counts 0.
    EXPECT_EQ(dos::cprintf("%s", ""), 0);
}

TEST_F(Console, CputsWritesWhatCprintfOfTheTextWrites) {
    // A text with a line end, a wrap past the 40th cell and a percent sign
    // that cputs must not take as a format.
    const char* text = "50% off\nand a line longer than the forty cells of a row";
    dos::gotoxy(37, 3);
    dos::cprintf("%s", text);
    // memory(0xA000, 0) is the frame; 64000 bytes is 320 x 200.
    const std::vector<uint8_t> byCprintf(dos::memory(0xA000, 0), dos::memory(0xA000, 0) + 64000);
    // The fixture's SetUp runs again, so cputs starts from the same screen and cursor as cprintf
    // did.
    SetUp();
    dos::gotoxy(37, 3);
    EXPECT_EQ(dos::cputs(text), 0);
    EXPECT_EQ(std::memcmp(dos::memory(0xA000, 0), byCprintf.data(), 64000), 0);
}

}  // namespace
