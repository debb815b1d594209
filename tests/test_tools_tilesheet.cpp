// The tile sheet generator: its output is the committed DATA/TILE.BMP, and
// the library's BMP readers accept it as the game's tile sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NURV/FILE/BMP.h"
#include "support/program.h"
#include "support/support.h"

namespace {

const std::string COMMITTED = std::string(VELMORAN_SOURCE_DIR) + "/DATA/TILE.BMP";

// Runs the generator in a fresh temporary folder with the bare name TILE.BMP as its only argument.
// It must end cleanly with nothing on stderr, and its output must equal the committed sheet byte
// for byte. Any change to the generator therefore needs the committed file made again.
TEST(Tilesheet, RegeneratesTheCommittedFileByteForByte) {
    const std::string folder = testsupport::makeTempDir();
    testsupport::ProgramOptions options;
    options.arguments = {"TILE.BMP"};
    const testsupport::ProgramRun run = testsupport::runProgram(TILESHEET_PROGRAM, folder, options);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string out = folder + "/TILE.BMP";
    const std::vector<unsigned char> made = testsupport::readFile(out);
    const std::vector<unsigned char> committed = testsupport::readFile(COMMITTED);
    // If the committed file reads back empty, the comparison below proves nothing, so the test
    // stops here and names the path.
    ASSERT_FALSE(committed.empty()) << COMMITTED;
    // The sizes are compared on their own so that a mismatch shows both lengths; the failure of
    // the whole-buffer check only says how to regenerate.
    EXPECT_EQ(made.size(), committed.size());
    EXPECT_TRUE(made == committed) << "DATA/TILE.BMP is out of date: run tilesheet DATA/TILE.BMP";
}

// Each case runs in its own fresh temporary folder. A wrong number of arguments ends with status 2
// and an unwritable path ends with status 1; every case must explain itself on stderr.
TEST(Tilesheet, RefusesAMissingOrUnwritablePathAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {"no path", {}, 2},
        {"two paths", {"A.BMP", "B.BMP"}, 2},
        {"a folder that does not exist", {"no-such-folder/TILE.BMP"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ProgramOptions options;
        options.arguments = c.arguments;
        const testsupport::ProgramRun run = testsupport::runProgram(TILESHEET_PROGRAM, testsupport::makeTempDir(), options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err, "");
    }
}

// Reads the committed sheet through the library's readers: the header first, then the palette,
// then the pixels, all from one open stream. TearDown releases both buffers with std::free.
class CommittedSheet : public ::testing::Test {
protected:
    void SetUp() override {
        FILE* f = std::fopen(COMMITTED.c_str(), "rb");
        // A fatal failure ends SetUp, and gtest then skips the test body. TearDown still runs on
        // the pointers, which are still null, and std::free accepts null.
        ASSERT_NE(f, nullptr) << COMMITTED;
        ASSERT_EQ(nurv::readImageBitmapHeader(f, &header), 0);
        pal = nurv::readImageBitmapPalette(f, &header);
        pixels = nurv::readImageBitmapData(f, &header);
        // The stream is closed before the results are checked, so a null palette or pixel buffer
        // does not leave it open.
        std::fclose(f);
        ASSERT_NE(pal, nullptr);
        ASSERT_NE(pixels, nullptr);
    }
    void TearDown() override {
        std::free(pal);
        std::free(pixels);
    }
    // Pixel (i, j) of tile (column, row).
    uint8_t tile(int column, int row, int i, int j) const { return pixels[(16 * row + j) * 256 + 16 * column + i]; }
    // True when all 256 pixels of the tile hold index 0, the value the later tests treat as
    // see-through.
    bool tileEmpty(int column, int row) const {
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++)
                if (tile(column, row, i, j) != 0) return false;
        return true;
    }
    // Compares palette indices, not colours, so two tiles drawn in different indices of the same
    // colour still count as different.
    bool tilesEqual(int c1, int r1, int c2, int r2) const {
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++)
                if (tile(c1, r1, i, j) != tile(c2, r2, i, j)) return false;
        return true;
    }

    nurv::bmpHeader header = {};
    nurv::paletteEntry* pal = nullptr;
    uint8_t* pixels = nullptr;
};

// 256 x 160 holds 16 columns by 10 rows of 16-pixel tiles, which matches the 256-byte row stride
// used by tile().
TEST_F(CommittedSheet, SizeDepthAndFixedColours) {
    EXPECT_EQ(header.type[0], 'B');
    EXPECT_EQ(header.type[1], 'M');
    EXPECT_EQ(header.headerSize, 40u);
    EXPECT_EQ(header.wide, 256);
    EXPECT_EQ(header.tall, 160);
    EXPECT_EQ(header.bitsPerPixel, 8);
    EXPECT_EQ(header.compression, 0u);
    EXPECT_EQ(header.paletteEntries, 256);
    // Returns each entry as a vector so that a failed EXPECT_EQ prints all three channels at once.
    auto rgb = [&](int k) { return std::vector<int>{pal[k].red, pal[k].green, pal[k].blue}; };
    EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(15), (std::vector<int>{255, 255, 255}));
    EXPECT_GT(pal[2].green, pal[2].red);  // land green
    EXPECT_GT(pal[2].green, pal[2].blue);
    EXPECT_GT(pal[4].blue, pal[4].red);  // water blue
    EXPECT_GT(pal[4].blue, pal[4].green);
    // The background sets off the minimap's two colours and the white text.
    for (int k : {0, 2, 4, 15}) EXPECT_NE(rgb(6), rgb(k)) << k;
}

// Row 0 holds the 16 water animation steps, and rows 7 and 8 hold land, where tile (1, 7) alone
// may be blank. A glyph's tile is n = code - 17: '0' (48) gives n = 31, which is tile (15, 1), and
// code 127 gives n = 110, which is tile (14, 6).
TEST_F(CommittedSheet, EveryTileInUseIsDrawn) {
    for (int c = 0; c < 16; c++) {
        EXPECT_FALSE(tileEmpty(c, 0)) << "water step " << c;
        EXPECT_FALSE(tileEmpty(c, 8)) << "land (" << c << ", 8)";
        if (c != 1) {
            EXPECT_FALSE(tileEmpty(c, 7)) << "land (" << c << ", 7)";
        }
    }
    for (int c : {0, 1, 2, 3, 4, 5}) EXPECT_FALSE(tileEmpty(c, 1)) << "row 1 column " << c;
    // Tile (0, 9) is the factory.
    EXPECT_FALSE(tileEmpty(0, 9)) << "factory";
    for (int code = 48; code <= 127; code++)
        EXPECT_FALSE(tileEmpty((code - 17) % 16, (code - 17) / 16)) << "glyph of code " << code;
}

TEST_F(CommittedSheet, PicturesThatMustDiffer) {
    // The (s + 1) % 16 wrap also compares step 15 with step 0, so no two neighbouring frames of
    // the cycle repeat, the seam included.
    for (int s = 0; s < 16; s++) EXPECT_FALSE(tilesEqual(s, 0, (s + 1) % 16, 0)) << "water steps " << s;
    EXPECT_FALSE(tilesEqual(4, 1, 5, 1)) << "the two checkbox states";
    for (int c = 0; c < 16; c++) EXPECT_FALSE(tilesEqual(c, 7, c, 8)) << "land families, column " << c;
}

// Tile (3, 1) is the cursor. Its top-left pixel must be drawn, and its two right-hand corners must
// be index 0 so the screen shows through.
TEST_F(CommittedSheet, CursorHotSpotAndSeeThroughSurround) {
    EXPECT_NE(tile(3, 1, 0, 0), 0) << "the tip is the top-left pixel";
    EXPECT_EQ(tile(3, 1, 15, 0), 0);
    EXPECT_EQ(tile(3, 1, 15, 15), 0);
}

TEST_F(CommittedSheet, GlyphsSitInsideAButtonFace) {
    // Rows 0, 1, 14 and 15 of a button are its outline and bevel; a glyph
    // there would cut into them.
    for (int code = 48; code <= 127; code++) {
        // The same code-to-tile rule as above: code 65 gives n = 48, which is tile (0, 3).
        const int n = code - 17;
        for (int i = 0; i < 16; i++)
            for (int j : {0, 1, 14, 15}) EXPECT_EQ(tile(n % 16, n / 16, i, j), 0) << "code " << code;
    }
}

}  // namespace
