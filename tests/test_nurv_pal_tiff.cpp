// Raw palette files (written and read back) and the TIFF header reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "NURV/FILE/PAL.h"
#include "NURV/FILE/TIFF.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;
using nurv::paletteEntry;
using nurv::tiffHeader;

// --- raw palette files ----------------------------------------------------------

TEST(PaletteFile, WrittenFileIs768RawBytesAndReadsBackEqual) {
    // The red, green and blue bytes follow different rules, so a swapped channel or a shifted
    // entry shows up in the byte checks below.
    paletteEntry pal[256];
    for (int k = 0; k < 256; k++) {
        pal[k] = {static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 3), static_cast<uint8_t>(k ^ 0x5A)};
    }
    pal[0] = {255, 128, 0};
    // The file goes in a fresh temporary folder and is deleted at the end of the test.
    const std::string path = testsupport::makeTempDir() + "/colours.pal";
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    nurv::writePaletteFile(out, pal);
    fclose(out);

    const Bytes file = testsupport::readFile(path);
    // A raw palette is exactly 256 × 3 bytes, with nothing before or after.
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0x80);
    EXPECT_EQ(file[2], 0x00);
    // Entry 200 begins at byte 600; its blue, 200 ^ 0x5A, sits at byte 602.
    EXPECT_EQ(file[3 * 200 + 2], 200 ^ 0x5A);

    FILE* in = fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    paletteEntry* back = nurv::readPaletteFile(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back, pal, sizeof pal), 0);
    // Reading stops right after byte 768.
    EXPECT_EQ(ftell(in), 768);
    // The palette comes back in memory the caller must free.
    std::free(back);
    fclose(in);
    std::remove(path.c_str());
}

TEST(PaletteFile, ImageMagickPaletteHoldsThePatternColours) {
    // 256 colours in ImageMagick's order (tests/data/README.md).
    const Bytes file = testsupport::readFile(std::string(VELMORAN_TEST_DATA) + "/pal_im_256.pal");
    ASSERT_EQ(file.size(), 768u);
    FILE* f = testsupport::openBytes(file);
    paletteEntry* pal = nurv::readPaletteFile(f);
    ASSERT_NE(pal, nullptr);
    std::vector<std::tuple<int, int, int>> got, want;
    for (int k = 0; k < 256; k++) {
        got.emplace_back(pal[k].red, pal[k].green, pal[k].blue);
        // The fixture lists colours in its own order, so both lists are sorted and compared as
        // sets.
        want.emplace_back(k, (67 * k + 40) % 256, 255 - k);
    }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The reader takes the file's byte order as red, green, blue.
    EXPECT_EQ(pal[0].red, file[0]);
    EXPECT_EQ(pal[0].green, file[1]);
    EXPECT_EQ(pal[0].blue, file[2]);
    std::free(pal);
    fclose(f);
}

TEST(PaletteFile, FileShorterThan768BytesIsRefused) {
    for (size_t have : {size_t(0), size_t(1), size_t(3), size_t(765), size_t(767)}) {
        FILE* f = testsupport::openBytes(Bytes(have, 0x42));
        // A short file gives null, whatever the length.
        EXPECT_EQ(nurv::readPaletteFile(f), nullptr) << have;
        fclose(f);
    }
}

// --- TIFF header ----------------------------------------------------------------

struct TiffCase {
    // Case name, used as the test name suffix.
    const char* name;
    Bytes file;
    // 0 when the header is accepted, 255 when it is refused.
    uint8_t result;
    uint16_t id, version;
    uint32_t ifdOff;
    // Expected stream position after the call; -1 means the position is not checked.
    long positionAfter;
};

class TiffHeader : public ::testing::TestWithParam<TiffCase> {};

// A byte is appended after the header, so a read past 8 bytes would show in ftell. The record
// starts filled with 0xAB patterns, so fields left untouched by a refusal stay visible.
TEST_P(TiffHeader, ReadsEightBytesLittleEndianWhateverTheMark) {
    const TiffCase& c = GetParam();
    Bytes file = c.file;
    file.push_back(0x5A);
    FILE* f = testsupport::openBytes(file);
    tiffHeader t = {0xABAB, 0xABAB, 0xABABABAB};
    EXPECT_EQ(nurv::readImageTiffHeader(f, &t), c.result);
    EXPECT_EQ(t.id, c.id);
    EXPECT_EQ(t.version, c.version);
    EXPECT_EQ(t.ifdOff, c.ifdOff);
    if (c.positionAfter >= 0) {
        EXPECT_EQ(ftell(f), c.positionAfter);
    }
    fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, TiffHeader,
    ::testing::Values(
        TiffCase{"intel", {'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00}, 0, 0x4949, 42, 8, 8},
        TiffCase{"motorola", {'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, 0, 0x4D4D, 10752,
                 134217728, 8},
        TiffCase{"versionNotChecked", {'I', 'I', 0x2B, 0x00, 0x10, 0x00, 0x00, 0x00}, 0, 0x4949,
                 43, 16, 8},
        TiffCase{"bmpFile", {'B', 'M', 0x36, 0x04, 0x00, 0x00, 0x00, 0x00}, 255, 0xABAB, 0xABAB,
                 0xABABABAB, 2},
        TiffCase{"mixedMark", {'I', 'M', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00}, 255, 0xABAB,
                 0xABAB, 0xABABABAB, 2},
        TiffCase{"lowerCase", {'i', 'i', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00}, 255, 0xABAB,
                 0xABAB, 0xABABABAB, 2},
        // A header cut short is refused rather than filled in.
        TiffCase{"cutInsideOffset", {'I', 'I', 0x2A, 0x00, 0x08, 0x00}, 255, 0xABAB, 0xABAB,
                 0xABABABAB, -1},
        TiffCase{"cutAfterMark", {'M', 'M'}, 255, 0xABAB, 0xABAB, 0xABABABAB, -1},
        TiffCase{"empty", {}, 255, 0xABAB, 0xABAB, 0xABABABAB, -1}),
    [](const ::testing::TestParamInfo<TiffCase>& info) { return std::string(info.param.name); });

TEST(TiffHeader, ImageMagickFilesInBothByteOrders) {
    for (const char* name : {"tiff_im_lsb.tif", "tiff_im_msb.tif"}) {
        const Bytes file = testsupport::readFile(std::string(VELMORAN_TEST_DATA) + "/" + name);
        ASSERT_GE(file.size(), 8u) << name;
        FILE* f = testsupport::openBytes(file);
        tiffHeader t = {};
        // Both files must pass the header check and stop at byte 8.
        ASSERT_EQ(nurv::readImageTiffHeader(f, &t), 0) << name;
        EXPECT_EQ(ftell(f), 8);
        const bool motorola = t.id == 0x4D4D;
        EXPECT_EQ(motorola, std::string(name) == "tiff_im_msb.tif");
        // The fields come out little-endian; a big-endian file's are swapped.
        EXPECT_EQ(t.version, motorola ? 0x2A00 : 42) << name;
        // For an MM file the offset read little-endian has its bytes reversed, so swapping them
        // gives the real offset.
        const uint32_t ifd = motorola ? __builtin_bswap32(t.ifdOff) : t.ifdOff;
        // The directory is inside the file and starts with a plausible entry count.
        ASSERT_GE(ifd, 8u) << name;
        ASSERT_LT(ifd + 2, file.size()) << name;
        // The entry count is two bytes in the file's own byte order.
        const unsigned entries = motorola ? file[ifd] << 8 | file[ifd + 1] : file[ifd + 1] << 8 | file[ifd];
        EXPECT_GE(entries, 8u) << name;
        // The directory is a 2-byte count, 12 bytes per entry and a 4-byte next offset: 10 entries
        // at offset 8 end at 8 + 2 + 120 + 4 = 134.
        EXPECT_LE(ifd + 2 + entries * 12 + 4, file.size()) << name;
        fclose(f);
    }
}

}  // namespace
