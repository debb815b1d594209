// The TIFF header reader: eight bytes, little-endian whatever the byte-order
// mark says, on hand-made headers and on ImageMagick's files.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "NURV/FILE/TIFF.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;
using nurv::tiffHeader;

// One header per case: the bytes given, the expected return (0 read, 255 refused), the fields
// expected afterwards and the stream position, where -1 skips the position check.
struct TiffCase {
    const char* name;
    Bytes file;
    uint8_t result;
    uint16_t id, version;
    uint32_t ifdOff;
    long positionAfter;
};

// Gives each instantiated case its name in the test output.
void PrintTo(const TiffCase& c, std::ostream* out) { *out << c.name; }

class TiffHeader : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffHeader, ReadsEightBytesLittleEndianWhateverTheMark) {
    const TiffCase& c = GetParam();
    Bytes file = c.file;
    // A ninth byte after the header; the position checks show the reader stops at 8 without taking
    // it.
    file.push_back(0x5A);
    FILE* f = testsupport::openBytes(file);
    // A fill pattern that no accepted case produces, so a refused header shows the fields were
    // left unwritten.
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

// The Motorola case reads 00 2A as 0x2A00 = 10752 and 00 00 00 08 as 0x08000000 = 134217728; a bad
// mark is refused after reading only its 2 bytes, and a short header leaves the position
// unchecked.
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
    ::testing::PrintToStringParamName());

// Loads sample files from the test data directory and checks the header against the file's own
// layout.
TEST(TiffHeader, ImageMagickFilesInBothByteOrders) {
    for (const char* name : {"tiff_im_lsb.tif", "tiff_im_msb.tif"}) {
        const Bytes file = testsupport::readFile(std::string(VELMORAN_TEST_DATA) + "/" + name);
        ASSERT_GE(file.size(), 8u) << name;
        FILE* f = testsupport::openBytes(file);
        tiffHeader t = {};
        ASSERT_EQ(nurv::readImageTiffHeader(f, &t), 0) << name;
        EXPECT_EQ(ftell(f), 8);
        const bool motorola = t.id == 0x4D4D;
        EXPECT_EQ(motorola, std::string(name) == "tiff_im_msb.tif");
        // The fields come out little-endian; a big-endian file's are swapped.
        EXPECT_EQ(t.version, motorola ? 0x2A00 : 42) << name;
        // Swaps the offset back to the file's byte order so it can find the directory in the
        // bytes.
        const uint32_t ifd = motorola ? __builtin_bswap32(t.ifdOff) : t.ifdOff;
        // The directory is inside the file and starts with a plausible entry count.
        ASSERT_GE(ifd, 8u) << name;
        ASSERT_LT(ifd + 2, file.size()) << name;
        // The directory's 2-byte entry count, read in the file's own byte order.
        const unsigned entries = motorola ? file[ifd] << 8 | file[ifd + 1] : file[ifd + 1] << 8 | file[ifd];
        EXPECT_GE(entries, 8u) << name;
        // Each TIFF directory entry is 12 bytes and a 4-byte next-directory offset follows them,
        // so the whole directory must fit inside the file.
        EXPECT_LE(ifd + 2 + entries * 12 + 4, file.size()) << name;
        fclose(f);
    }
}

}  // namespace
