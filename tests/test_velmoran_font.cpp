// The tile font: which tile each code draws, and the cell advance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "VELMORAN/toolkit.h"

namespace {

using velmoran::b;
using velmoran::tileData;

constexpr uint8_t PAPER = 9;

// Every tile n of a 256 x 256 sheet holds one non-zero pixel, at
// (n mod 16, n div 16) inside the tile, so the one stencilled pixel names it.
class SignatureSheet : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::reset();
        tileData = static_cast<uint8_t*>(std::calloc(256 * 256, 1));
        for (int n = 0; n < 256; n++) {
            const int x = 16 * (n % 16) + n % 16;
            const int y = 16 * (n / 16) + n / 16;
            tileData[y * 256 + x] = static_cast<uint8_t>(1 + n % 255);
        }
        b = {};
        b.wide = 256;
        b.tall = 256;
        std::memset(dos::memory(0xA000, 0), PAPER, 65536);
    }
    void TearDown() override {
        std::free(tileData);
        tileData = nullptr;
    }

    // The tile number stencilled into the cell at (x, y), or -1 for none;
    // fails on anything but a single 0 on PAPER.
    static int drawnTile(int x, int y) {
        const uint8_t* f = dos::machine::vgaWindow();
        int found = -1;
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++) {
                const uint8_t v = f[(y + j) * 320 + x + i];
                if (v == PAPER) continue;
                EXPECT_EQ(v, 0) << "cell at " << x << "," << y;
                EXPECT_EQ(found, -1) << "more than one pixel in the cell at " << x << "," << y;
                found = 16 * j + i;
            }
        return found;
    }
};

TEST_F(SignatureSheet, GprintPicksTheTileByRange) {
    const struct {
        int16_t code;
        int tile;  // 16 * row + column, -1 for nothing
    } cases[] = {
        {47, -1},  {48, 31},   {49, 32},   {64, 47},  {65, 48},  {80, 63},  {81, 64},
        {96, 79},  {97, 80},   {112, 95},  {113, 96}, {127, 110},
        {128, 111},  // codes past 127 wrap round row 6
        {129, 96},  {300, 96 + (300 - 113) % 16}, {32, -1},  {0, -1},   {-1, -1},
        {-128, -1}, {-32768, -1}, {32767, 96 + (32767 - 113) % 16},
    };
    for (const auto& c : cases) {
        std::memset(dos::memory(0xA000, 0), PAPER, 65536);
        velmoran::gprint(100, 60, c.code);
        EXPECT_EQ(drawnTile(100, 60), c.tile) << "code " << c.code;
    }
}

TEST_F(SignatureSheet, GprintsAdvancesOneCellPerByte) {
    // The space, "!", "/" and bytes above 127 draw nothing but take a cell.
    velmoran::gprints(0, 20, "A b!0\x80/\xff" "z");
    const int want[] = {65 - 17, -1, 98 - 17, -1, 48 - 17, -1, -1, -1, 122 - 17};
    for (int k = 0; k < 9; k++) EXPECT_EQ(drawnTile(16 * k, 20), want[k]) << "cell " << k;
    EXPECT_EQ(drawnTile(16 * 9, 20), -1);
}

TEST_F(SignatureSheet, GprintsOfAnEmptyStringDrawsNothing) {
    std::vector<uint8_t> before(dos::machine::vgaWindow(), dos::machine::vgaWindow() + 64000);
    velmoran::gprints(10, 10, "");
    EXPECT_EQ(std::memcmp(before.data(), dos::machine::vgaWindow(), 64000), 0);
}

TEST_F(SignatureSheet, GlyphPixelsAreIndex0WhateverTheirColour) {
    // Fill the glyph of "Q" with several non-zero colours and a hole of 0.
    const int n = 'Q' - 17;
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++)
            tileData[(16 * (n / 16) + j) * 256 + 16 * (n % 16) + i] = static_cast<uint8_t>((i + j) % 4 * 60);
    velmoran::gprint(30, 40, 'Q');
    const uint8_t* f = dos::machine::vgaWindow();
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) EXPECT_EQ(f[(40 + j) * 320 + 30 + i], (i + j) % 4 ? 0 : PAPER) << i << "," << j;
}

}  // namespace
