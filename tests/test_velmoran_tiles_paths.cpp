// The tile blits against a plain pixel-by-pixel blit: whichever way a blit
// moves a row (16 bytes at once, or pixel by pixel where the row crosses
// the end of the 65,536-byte window), the whole window must come out the
// same, on every kind of sheet and at every kind of frame offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "VELMORAN/toolkit.h"

namespace {

constexpr size_t WINDOW = 65536;

enum class Rule { copy, seeThrough, stencil };

const struct {
    Rule rule;
    void (*blit)(uint16_t, uint16_t, uint8_t, uint8_t);
    const char* name;
} BLITS[] = {
    {Rule::copy, velmoran::plotTile16, "plotTile16"},
    {Rule::seeThrough, velmoran::plotTile16Trans, "plotTile16Trans"},
    {Rule::stencil, velmoran::plotTile16Text, "plotTile16Text"},
};

// The blit as written pixel by pixel: column by column, each sheet byte (0
// where the sheet holds none) to the pixel's 16-bit frame offset.
void plainBlit(std::vector<uint8_t>& window, Rule rule, uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    const int64_t wide = velmoran::b.wide;
    const int64_t tall = velmoran::b.tall < 0 ? -int64_t(velmoran::b.tall) : velmoran::b.tall;
    for (int i = 0; i < 16; i++)
        for (int i2 = 0; i2 < 16; i2++) {
            const int64_t sx = (x2 % 16) * 16 + i;
            const int64_t sy = (y2 % 16) * 16 + i2;
            const uint8_t v = sx < wide && sy < tall ? velmoran::tileData[sy * wide + sx] : 0;
            const uint16_t px = uint16_t(x + i);
            const uint16_t py = uint16_t(y + i2);
            uint8_t& pixel = window[uint16_t(py * 320 + px)];
            if (rule == Rule::copy) pixel = v;
            else if (v != 0) pixel = rule == Rule::seeThrough ? v : 0;
        }
}

// A sheet of exactly wide x |tall| bytes from malloc, so that a read past
// its block shows under the address sanitizer; one pixel in three is 0.
struct SheetCase {
    const char* name;
    int32_t wide;
    int32_t tall;  // negative: a top-down sheet
};

const SheetCase SHEETS[] = {
    {"the game's 256 x 160", 256, 160},
    {"a top-down 256 x 160", 256, -160},
    {"256 x 256: every tile whole", 256, 256},
    {"40 wide: the third column of tiles half there", 40, 300},
    {"31 x 31: one pixel short of four whole tiles", 31, 31},
    {"24 x 20: part of four tiles", 24, 20},
    {"a top-down 24 x 20", 24, -20},
    {"one tile", 16, 16},
    {"5 x 3, smaller than a tile", 5, 3},
};

class Sheet {
public:
    Sheet(const SheetCase& c, std::mt19937& random) {
        const size_t bytes = size_t(c.wide) * size_t(c.tall < 0 ? -c.tall : c.tall);
        velmoran::tileData = static_cast<uint8_t*>(std::malloc(bytes));
        for (size_t i = 0; i < bytes; i++) velmoran::tileData[i] = random() % 3 == 0 ? 0 : uint8_t(random());
        velmoran::b = {};
        velmoran::b.wide = c.wide;
        velmoran::b.tall = c.tall;
    }
    ~Sheet() {
        std::free(velmoran::tileData);
        velmoran::tileData = nullptr;
        velmoran::b = {};
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

struct Position {
    uint16_t x, y;
    const char* what;
};

// Each kind of frame offset, with the tile's top-left offset 320 y + x.
const Position POSITIONS[] = {
    {0, 0, "the top-left corner"},
    {100, 50, "inside the screen"},
    {304, 184, "the bottom-right cell of the screen"},
    {310, 10, "past the right edge: rows run on into the next screen row"},
    {240, 189, "offset 60,720: the last row ends at 65,535 exactly"},
    {241, 189, "offset 60,721: the last row's last pixel wraps to 0"},
    {250, 197, "offset 63,290: row 7 crosses 65,535"},
    {319, 199, "offset 63,999: rows 1 to 4 in the hidden tail, rows 5 on wrapped"},
    {0, 205, "y = 205: the whole tile wrapped to offset 64"},
    {65530, 0, "x = 65,530: the first row crosses 65,535"},
    {65535, 65535, "both at 65,535: offset 65,215, row 1 crosses 65,535"},
    {16, 204, "offset 65,296: row 0 at the window's end, rows 1 on wrapped"},
};

class BlitPaths : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }

    static uint8_t* window() { return dos::memory(0xA000, 0); }

    // Runs one blit on the machine and on `expected`, then compares the
    // whole window.
    static void blitAndCompare(std::vector<uint8_t>& expected, int which, uint16_t x, uint16_t y, uint8_t x2,
                               uint8_t y2) {
        BLITS[which].blit(x, y, x2, y2);
        plainBlit(expected, BLITS[which].rule, x, y, x2, y2);
        if (std::memcmp(window(), expected.data(), WINDOW) == 0) return;
        size_t at = 0;
        while (window()[at] == expected[at]) at++;
        FAIL() << BLITS[which].name << "(" << x << ", " << y << ", " << int(x2) << ", " << int(y2)
               << "): offset " << at << " holds " << int(window()[at]) << ", plain blit " << int(expected[at]);
    }
};

TEST_F(BlitPaths, EveryOffsetClassOnEverySheet) {
    std::mt19937 random(20261217);
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        Sheet sheet(s, random);
        for (const Position& p : POSITIONS) {
            SCOPED_TRACE(p.what);
            // A busy background with zeros in it, so that the pixels a rule
            // keeps differ from those it writes.
            std::vector<uint8_t> expected(WINDOW);
            for (uint8_t& v : expected) v = random() % 4 == 0 ? 0 : uint8_t(random());
            std::memcpy(window(), expected.data(), WINDOW);
            for (int which = 0; which < 3; which++) {
                for (uint8_t x2 : {0, 1, 2, 15, 16, 37, 255})
                    for (uint8_t y2 : {0, 1, 9, 15, 18, 241}) {
                        blitAndCompare(expected, which, p.x, p.y, x2, y2);
                        if (HasFatalFailure()) return;
                    }
            }
        }
    }
}

// Thousands of blits one after another on one window, half at any 16-bit
// coordinates and half on or near the screen.
TEST_F(BlitPaths, RandomBlitsKeepTheWholeWindowTheSame) {
    std::mt19937 random(65536);
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        Sheet sheet(s, random);
        std::vector<uint8_t> expected(WINDOW);
        for (uint8_t& v : expected) v = uint8_t(random());
        std::memcpy(window(), expected.data(), WINDOW);
        for (int n = 0; n < 4000; n++) {
            const bool anywhere = n % 2 == 0;
            const uint16_t x = uint16_t(anywhere ? random() : random() % 336);
            const uint16_t y = uint16_t(anywhere ? random() : random() % 216);
            blitAndCompare(expected, int(random() % 3), x, y, uint8_t(random()), uint8_t(random()));
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
