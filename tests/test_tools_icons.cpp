// The icon maker: the Windows icon holds the six PNGs it writes beside it,
// each entry naming its own picture's size, length and place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/support.h"

namespace {

uint32_t le16(const std::vector<unsigned char>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
uint32_t le32(const std::vector<unsigned char>& bytes, size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

TEST(Icons, TheWindowsIconHoldsEveryPngInTurn) {
    const std::string folder = testsupport::makeTempDir();
    testsupport::ProgramOptions options;
    options.arguments = {std::string(VELMORAN_SOURCE_DIR) + "/DATA/TILE.BMP", "."};
    const testsupport::ProgramRun run = testsupport::runProgram(ICONS_PROGRAM, folder, options);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<unsigned char> ico = testsupport::readFile(folder + "/velmoran.ico");
    const int sizes[] = {16, 32, 48, 64, 128, 256};
    constexpr size_t COUNT = std::size(sizes);
    ASSERT_GE(ico.size(), 6 + 16 * COUNT);
    EXPECT_EQ(le16(ico, 0), 0u);      // reserved
    EXPECT_EQ(le16(ico, 2), 1u);      // an icon, not a cursor
    ASSERT_EQ(le16(ico, 4), COUNT);
    size_t next = 6 + 16 * COUNT;     // the pictures follow the records, in their order
    for (size_t i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(sizes[i]);
        const size_t record = 6 + 16 * i;
        EXPECT_EQ(ico[record], sizes[i] % 256);  // 256 is written as 0
        EXPECT_EQ(ico[record + 1], sizes[i] % 256);
        EXPECT_EQ(le16(ico, record + 4), 1u);    // planes
        const uint32_t length = le32(ico, record + 8);
        const uint32_t offset = le32(ico, record + 12);
        EXPECT_EQ(offset, next);
        const std::vector<unsigned char> png =
            testsupport::readFile(folder + "/velmoran-" + std::to_string(sizes[i]) + ".png");
        ASSERT_FALSE(png.empty());
        ASSERT_EQ(length, png.size());
        ASSERT_LE(size_t(offset) + length, ico.size());
        EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + offset)) << "not the PNG of that size";
        next = size_t(offset) + length;
    }
    EXPECT_EQ(next, ico.size()) << "bytes after the last picture";
}

}  // namespace
