// Raw palette files: 768 bytes of red, green, blue, written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "NURV/FILE/PAL.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;
using nurv::paletteEntry;

TEST(PaletteFile, WrittenFileIs768RawBytesAndReadsBackEqual) {
    paletteEntry pal[256];
    for (int k = 0; k < 256; k++) {
        // k * 3 and 255 - k wrap to one byte through the cast, so every entry stays in 0..255.
        pal[k] = {static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 3), static_cast<uint8_t>(k ^ 0x5A)};
    }
    // Entry 0 is set to three distinct bytes so that the first three file bytes show the red,
    // green, blue order.
    pal[0] = {255, 128, 0};
    const std::string path = testsupport::makeTempDir() + "/colours.pal";  // removed at the end
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    nurv::writePaletteFile(out, pal);
    fclose(out);

    const Bytes file = testsupport::readFile(path);
    // 256 entries of 3 bytes each and nothing else: no header and no trailer.
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0x80);
    EXPECT_EQ(file[2], 0x00);
    // Entry 200 starts at byte 600, so its blue is byte 602.
    EXPECT_EQ(file[3 * 200 + 2], 200 ^ 0x5A);

    FILE* in = fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    paletteEntry* back = nurv::readPaletteFile(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back, pal, sizeof pal), 0);
    // The reader consumes exactly the 768 palette bytes.
    EXPECT_EQ(ftell(in), 768);
    // The reader's result is released with free.
    std::free(back);
    fclose(in);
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
        // Sorted on both sides because the file lists the colours in ImageMagick's order, not by
        // index; only the set of colours is compared.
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
    // Every length short of 768 is refused, including an empty file.
    for (size_t have : {size_t(0), size_t(1), size_t(3), size_t(765), size_t(767)}) {
        FILE* f = testsupport::openBytes(Bytes(have, 0x42));
        EXPECT_EQ(nurv::readPaletteFile(f), nullptr) << have;
        fclose(f);
    }
}

}  // namespace
