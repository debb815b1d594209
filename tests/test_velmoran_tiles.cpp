// Tile blits and the screen clear, on small hand-made sheets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "VELMORAN/toolkit.h"

namespace {

using velmoran::b;
using velmoran::tileData;

constexpr uint8_t PAPER = 9;  // screen colour before a blit

// A tile sheet of exactly wide x |tall| bytes from malloc, so that any read
// outside the block shows up under the address sanitizer.
class Sheet {
public:
    Sheet(int32_t wide, int32_t tall, const std::function<uint8_t(int x, int y)>& pixel) {
        const int32_t rows = tall < 0 ? -tall : tall;
        tileData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(wide) * rows));
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < wide; x++) tileData[y * wide + x] = pixel(x, y);
        b = {};
        b.wide = wide;
        b.tall = tall;
    }
    ~Sheet() {
        std::free(tileData);
        tileData = nullptr;
        b = {};
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

uint8_t* window() { return dos::memory(0xA000, 0); }
uint8_t at(int x, int y) { return dos::machine::vgaWindow()[y * 320 + x]; }

void fillScreen(uint8_t colour) { std::memset(window(), colour, 65536); }

// Values that tell column from row and one tile from another, with zeros in
// between (every seventh pixel).
uint8_t pattern(int x, int y) {
    const int v = (3 * x + 5 * y) % 7;
    return v == 0 ? 0 : static_cast<uint8_t>(v * 30 + (x / 16) + 4 * (y / 16));
}

struct BlitCase {
    const char* name;
    void (*blit)(uint16_t, uint16_t, uint8_t, uint8_t);
    int (*expect)(uint8_t sheetValue);  // screen value after the blit over PAPER
};

const BlitCase BLITS[] = {
    {"plotTile16 writes every pixel, index 0 included", velmoran::plotTile16, [](uint8_t v) { return int(v); }},
    {"plotTile16Trans keeps the screen where the sheet holds 0", velmoran::plotTile16Trans,
     [](uint8_t v) { return v ? int(v) : int(PAPER); }},
    {"plotTile16Text stencils index 0 where the sheet is not 0", velmoran::plotTile16Text,
     [](uint8_t v) { return v ? 0 : int(PAPER); }},
};

class BlitTest : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(BlitTest, EachRuleOverTheWholeSquareAndNothingAround) {
    Sheet sheet(32, 32, pattern);
    for (const BlitCase& c : BLITS) {
        SCOPED_TRACE(c.name);
        fillScreen(PAPER);
        c.blit(100, 50, 1, 1);
        for (int y = 48; y < 68; y++)
            for (int x = 98; x < 118; x++) {
                const bool inside = x >= 100 && x < 116 && y >= 50 && y < 66;
                const int want = inside ? c.expect(pattern(16 + x - 100, 16 + y - 50)) : PAPER;
                ASSERT_EQ(at(x, y), want) << "x=" << x << " y=" << y;
            }
    }
}

TEST_F(BlitTest, AllZeroTile) {
    Sheet sheet(16, 16, [](int, int) { return uint8_t{0}; });
    fillScreen(PAPER);
    velmoran::plotTile16Trans(0, 0, 0, 0);
    velmoran::plotTile16Text(0, 0, 0, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(at(x, y), PAPER);
    velmoran::plotTile16(0, 0, 0, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(at(x, y), 0);
}

TEST_F(BlitTest, ColumnAndRowTakenModulo16) {
    // 16 x 3 tiles, every pixel of its own.
    auto pixel = [](int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250); };
    Sheet sheet(256, 48, pixel);
    const struct {
        uint8_t col, row;
        int sheetCol, sheetRow;
    } cases[] = {{16, 0, 0, 0}, {31, 0, 15, 0}, {0, 18, 0, 2}, {17, 34, 1, 2}, {255, 241, 15, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tile (" << int(c.col) << ", " << int(c.row) << ")");
        fillScreen(PAPER);
        velmoran::plotTile16(40, 30, c.col, c.row);
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++)
                ASSERT_EQ(at(40 + i, 30 + j), pixel(16 * c.sheetCol + i, 16 * c.sheetRow + j));
    }
}

TEST_F(BlitTest, NoClippingAtTheRightEdge) {
    Sheet sheet(16, 16, [](int x, int) { return static_cast<uint8_t>(100 + x); });
    fillScreen(PAPER);
    velmoran::plotTile16(310, 10, 0, 0);
    // Screen columns 320 to 325 of row 10 are the first six pixels of row 11.
    for (int i = 10; i < 16; i++) EXPECT_EQ(at(i - 10, 11), 100 + i);
    for (int i = 0; i < 10; i++) EXPECT_EQ(at(310 + i, 10), 100 + i);
}

TEST_F(BlitTest, ClearWritesTheVisibleFrameOnly) {
    fillScreen(0x55);
    velmoran::clear();
    for (int pos = 0; pos < 64000; pos++) ASSERT_EQ(window()[pos], 6) << pos;
    for (int pos = 64000; pos < 65536; pos++) ASSERT_EQ(window()[pos], 0x55) << pos;
}

// A sheet of 24 x 20 pixels holds 8 x 4 pixels of tile (1, 1) and nothing of
// tiles (2, 0) or (0, 2): the rest reads 0, and nothing past the block is read.
TEST_F(BlitTest, TilesBeyondASmallSheetReadZero) {
    auto pixel = [](int x, int y) { return static_cast<uint8_t>(200 + (x % 16) + 3 * (y % 16)); };
    for (int32_t tall : {20, -20}) {
        SCOPED_TRACE(::testing::Message() << "tall " << tall);
        Sheet sheet(24, tall, pixel);
        for (const BlitCase& c : BLITS) {
            SCOPED_TRACE(c.name);
            fillScreen(PAPER);
            c.blit(0, 0, 1, 1);
            c.blit(20, 0, 2, 0);
            c.blit(40, 0, 0, 2);
            for (int j = 0; j < 16; j++)
                for (int i = 0; i < 16; i++) {
                    const bool held = i < 8 && j < 4;
                    ASSERT_EQ(at(i, j), c.expect(held ? pixel(16 + i, 16 + j) : 0)) << i << "," << j;
                    ASSERT_EQ(at(20 + i, j), c.expect(0));
                    ASSERT_EQ(at(40 + i, j), c.expect(0));
                }
        }
    }
}

}  // namespace
