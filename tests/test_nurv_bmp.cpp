// The BMP readers: header, colour table and pixels, on hand-made byte
// fixtures and on pictures written by ImageMagick, Pillow and netpbm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "NURV/FILE/BMP.h"
#include "NURV/FILE/picture_ceiling.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;
using nurv::bmpHeader;
using nurv::paletteEntry;

using testsupport::append;
using testsupport::put16;
using testsupport::put32;

// The fields a test may want to vary; the rest get distinct values so that a
// field read from the wrong place shows.
struct Info {
    // Defaults make a valid 40-byte header for an 8-bit picture 4 wide and 2 high.
    std::string signature = "BM";
    uint32_t headerSize = 40;
    uint32_t wide = 4;
    uint32_t tall = 2;
    uint32_t planes = 1;
    uint32_t bitsPerPixel = 8;
    uint32_t compression = 0;
    uint32_t numberOfColors = 0;
    // Written after the 40 header bytes; only a stated size of 56 or more keeps all four of them
    // in the file.
    uint32_t mask[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
};

// File header and info header, exactly headerSize bytes of info header.
Bytes header(const Info& info) {
    // The signature is copied as given, so tests can write wrong or lower-case ones.
    Bytes b(info.signature.begin(), info.signature.end());
    put32(b, 0x11223344);  // file size
    put32(b, 0x55667788);  // reserved
    put32(b, 0x000007D0);  // pixel offset 2000: never consulted
    put32(b, info.headerSize);
    // The 12-byte header has 16-bit width, height, planes and bits, so only the low halves of
    // `wide` and `tall` reach the file.
    if (info.headerSize == 12) {
        put16(b, info.wide);
        put16(b, info.tall);
        put16(b, info.planes);
        put16(b, info.bitsPerPixel);
        return b;
    }
    put32(b, info.wide);
    put32(b, info.tall);
    put16(b, info.planes);
    put16(b, info.bitsPerPixel);
    put32(b, info.compression);
    put32(b, 0x0000AAAA);  // image size
    put32(b, 2835);        // pixels per metre
    put32(b, 2836);
    put32(b, info.numberOfColors);
    put32(b, 0x0000BBBB);  // important colours
    // The masks take the buffer to 14 + 40 + 16 = 70 bytes before the resize trims or pads it: a
    // size of 40 trims it to 54, 64 pads it with 0xEE to 78, and 0 keeps 18 bytes because of the
    // max with 4.
    for (uint32_t m : info.mask) put32(b, m);
    // Anything above the masks, or cut down to a shorter stated size (but
    // never into the size field itself); absurd sizes get the fields only.
    if (info.headerSize <= 256) b.resize(14 + std::max<uint32_t>(info.headerSize, 4), 0xEE);
    return b;
}

// A record whose every byte is 0xAB, to see what a call writes.
bmpHeader sentinelRecord() {
    bmpHeader e;
    std::memset(&e, 0xAB, sizeof e);
    return e;
}

// The sentinel as a signed 32-bit value, for the signed `wide` and `tall` members.
const int32_t kSentinel32 = static_cast<int32_t>(0xABABABAB);

// --- header -----------------------------------------------------------------

TEST(BmpHeader, NullStreamIsRefusedAndRecordUntouched) {
    bmpHeader e = sentinelRecord();
    // A copy taken before the call, so memcmp can show that not one byte changed.
    const bmpHeader before = e;
    EXPECT_EQ(nurv::readImageBitmapHeader(nullptr, &e), -1);
    EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
}

struct SignatureCase {
    const char* signature;
    int result;
};

// Names each instance after its signature.
void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.signature; }

class BmpSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(BmpSignature, OnlyTheSixExactSignaturesAreRead) {
    const SignatureCase c = GetParam();
    Info info;
    info.signature = c.signature;
    FILE* f = testsupport::openBytes(header(info));
    bmpHeader e = sentinelRecord();
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), c.result);
    EXPECT_EQ(e.type[0], static_cast<uint8_t>(c.signature[0]));
    EXPECT_EQ(e.type[1], static_cast<uint8_t>(c.signature[1]));
    EXPECT_EQ(e.type[2], 0xAB);  // never written
    // A refused signature stops reading after its two bytes and leaves the file size as sentinel.
    if (c.result == -1) {
        EXPECT_EQ(ftell(f), 2);
        EXPECT_EQ(e.sizeOfFile, 0xABABABABu);
    } else {
        // Accepted signatures read on through the 40-byte header: 14 + 40 = 54.
        EXPECT_EQ(ftell(f), 54);
        EXPECT_EQ(e.wide, 4);
    }
    fclose(f);
}

// Six accepted signatures; lower case, mixed case and reversed ones are refused with -1.
INSTANTIATE_TEST_SUITE_P(Signatures, BmpSignature,
                         ::testing::Values(SignatureCase{"BM", 0}, SignatureCase{"BA", 0},
                                           SignatureCase{"IC", 0}, SignatureCase{"PT", 0},
                                           SignatureCase{"CI", 0}, SignatureCase{"CP", 0},
                                           SignatureCase{"bm", -1}, SignatureCase{"Bm", -1},
                                           SignatureCase{"MB", -1}, SignatureCase{"II", -1}),
                         ::testing::PrintToStringParamName());

TEST(BmpHeader, FortyByteHeaderFillsEveryMemberAndStopsAt54) {
    Info info;
    info.wide = 320;
    info.tall = 200;
    info.numberOfColors = 256;
    Bytes file = header(info);
    // One byte past the header shows that the reader stops at 54 and does not run on.
    file.push_back(0x5A);
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    EXPECT_EQ(ftell(f), 54);
    EXPECT_EQ(e.sizeOfFile, 0x11223344u);
    EXPECT_EQ(e.reserved, 0x55667788u);
    EXPECT_EQ(e.offset, 2000u);
    EXPECT_EQ(e.headerSize, 40u);
    EXPECT_EQ(e.wide, 320);
    EXPECT_EQ(e.tall, 200);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bitsPerPixel, 8);
    EXPECT_EQ(e.compression, 0u);
    EXPECT_EQ(e.sizeOfImage, 0xAAAAu);
    EXPECT_EQ(e.xPixelsPerMeter, 2835u);
    EXPECT_EQ(e.yPixelsPerMeter, 2836u);
    EXPECT_EQ(e.numberOfColors, 256u);
    EXPECT_EQ(e.importantColors, 0xBBBBu);
    EXPECT_EQ(e.mask[0], 0xABABABABu);  // only the longer headers have masks
    // `paletteEntries` is left for the palette reader to fill.
    EXPECT_EQ(e.paletteEntries, 0xABAB);
    fclose(f);
}

struct SizeCase {
    uint32_t headerSize;
    int result;
    // The file position the reader must reach, accepted or not.
    long positionAfter;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << "Size" << c.headerSize; }

class BmpHeaderSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BmpHeaderSize, WholeInfoHeaderIsConsumed) {
    const SizeCase c = GetParam();
    Info info;
    info.headerSize = c.headerSize;
    Bytes file = header(info);
    // Padding to 200 bytes with 0x5A gives every accepted size, up to 64 (ending at 78), its whole
    // header to read, so ftell shows exactly how much was consumed.
    file.resize(200, 0x5A);
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), c.result);
    EXPECT_EQ(ftell(f), c.positionAfter);
    EXPECT_EQ(e.headerSize, c.headerSize);
    // Refused sizes stop right after the 4-byte size field, at 14 + 4 = 18, and leave width and
    // planes as sentinel.
    if (c.result == 0) {
        EXPECT_EQ(e.wide, 4);
        EXPECT_EQ(e.tall, 2);
        EXPECT_EQ(e.bitsPerPixel, 8);
    } else {
        EXPECT_EQ(e.wide, kSentinel32);
        EXPECT_EQ(e.planes, 0xABAB);
    }
    fclose(f);
}

// Accepted: 12, 40, and 56 to 64, each consumed to 14 + size (57 ends at 71). Refused: 0, 41, 52,
// 55, 65 and the 108- and 124-byte headers, and 0x10000028, whose low byte alone would read as 40,
// so the whole 32-bit field is compared.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BmpHeaderSize,
    ::testing::Values(SizeCase{12, 0, 26}, SizeCase{40, 0, 54}, SizeCase{56, 0, 70},
                      SizeCase{57, 0, 71}, SizeCase{60, 0, 74}, SizeCase{64, 0, 78},
                      SizeCase{0, -2, 18}, SizeCase{41, -2, 18}, SizeCase{52, -2, 18},
                      SizeCase{55, -2, 18}, SizeCase{65, -2, 18}, SizeCase{108, -2, 18},
                      SizeCase{124, -2, 18}, SizeCase{0x10000028, -2, 18}),
    ::testing::PrintToStringParamName());

TEST(BmpHeader, TwelveByteHeaderGivesSixteenBitSizesAndZeroForWhatItLacks) {
    // A longer header first, so that every field it fills is non-zero and
    // the sizes have their upper halves set.
    Info longer;
    longer.wide = 0xFFFFFFF0;  // -16
    longer.tall = 0xFFFF0003;
    longer.compression = 2;
    longer.numberOfColors = 16;
    // Reading a longer header first shows that the zeros below are not values held over from an
    // earlier read.
    FILE* f = testsupport::openBytes(header(longer));
    bmpHeader e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    fclose(f);

    Info os2;
    os2.headerSize = 12;
    // 0xFFFF and 0x8001 must read as 65535 and 32769, unsigned, with no sign carried into the
    // 32-bit `wide` and `tall`.
    os2.wide = 0xFFFF;
    os2.tall = 0x8001;
    f = testsupport::openBytes(header(os2));
    e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    // 14 + 12 = 26 bytes.
    EXPECT_EQ(ftell(f), 26);
    EXPECT_EQ(e.wide, 65535);
    EXPECT_EQ(e.tall, 32769);
    EXPECT_EQ(e.compression, 0u);
    EXPECT_EQ(e.sizeOfImage, 0u);
    EXPECT_EQ(e.xPixelsPerMeter, 0u);
    EXPECT_EQ(e.yPixelsPerMeter, 0u);
    EXPECT_EQ(e.numberOfColors, 0u);
    EXPECT_EQ(e.importantColors, 0u);
    // The masks stay sentinel, while the other fields the short header lacks are zeroed.
    EXPECT_EQ(e.mask[0], 0xABABABABu);
    fclose(f);
}

TEST(BmpHeader, MasksAreFilledOnlyByTheLongerHeaders) {
    for (uint32_t size : {12u, 40u, 56u, 64u}) {
        Info info;
        info.headerSize = size;
        FILE* f = testsupport::openBytes(header(info));
        bmpHeader e = sentinelRecord();
        ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0) << size;
        // 56 is the first size whose header holds all four masks: 14 + 40 + 16 = 70 bytes.
        if (size >= 56) {
            EXPECT_EQ(e.mask[0], 0x00FF0000u) << size;
            EXPECT_EQ(e.mask[1], 0x0000FF00u) << size;
            EXPECT_EQ(e.mask[2], 0x000000FFu) << size;
            EXPECT_EQ(e.mask[3], 0xFF000000u) << size;
        } else {
            for (uint32_t m : e.mask) EXPECT_EQ(m, 0xABABABABu) << size;
        }
        fclose(f);
    }
}

struct FieldCase {
    uint32_t bitsPerPixel;
    uint32_t planes;
    uint32_t numberOfColors;
    int result;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << "Bits" << c.bitsPerPixel << "Planes" << c.planes << "Colours" << c.numberOfColors;
}

class BmpHeaderFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BmpHeaderFields, ChecksAndWhatTheyLeaveWritten) {
    const FieldCase c = GetParam();
    Info info;
    info.bitsPerPixel = c.bitsPerPixel;
    info.planes = c.planes;
    info.numberOfColors = c.numberOfColors;
    info.tall = static_cast<uint32_t>(-7);  // top-down passes unchanged
    FILE* f = testsupport::openBytes(header(info));
    bmpHeader e = sentinelRecord();
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), c.result);
    // Planes to important colours are written before any of these checks.
    EXPECT_EQ(e.planes, c.planes);
    EXPECT_EQ(e.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(e.numberOfColors, c.numberOfColors);
    EXPECT_EQ(e.importantColors, 0xBBBBu);
    // A bits refusal (-3) returns before width and height are stored; a planes or colour-count
    // refusal (-4) comes after they are stored.
    if (c.result == -3) {
        EXPECT_EQ(e.wide, kSentinel32);
        EXPECT_EQ(e.tall, kSentinel32);
    } else {
        EXPECT_EQ(e.wide, 4);
        EXPECT_EQ(e.tall, -7);
    }
    fclose(f);
}

// Bits 1, 2, 4, 8, 16, 24 and 32 pass. Bits 0, 3 and 15 give -3, as does bits 0 with 2 planes.
// Planes other than 1, or more than 256 colours, give -4, while 256 colours pass.
INSTANTIATE_TEST_SUITE_P(
    Fields, BmpHeaderFields,
    ::testing::Values(FieldCase{1, 1, 0, 0}, FieldCase{2, 1, 0, 0}, FieldCase{4, 1, 0, 0},
                      FieldCase{8, 1, 0, 0}, FieldCase{16, 1, 0, 0}, FieldCase{24, 1, 0, 0},
                      FieldCase{32, 1, 0, 0}, FieldCase{0, 1, 0, -3}, FieldCase{3, 1, 0, -3},
                      FieldCase{15, 1, 0, -3}, FieldCase{0, 2, 0, -3},  // bits judged first
                      FieldCase{8, 0, 0, -4}, FieldCase{8, 2, 0, -4}, FieldCase{8, 1, 256, 0},
                      FieldCase{8, 1, 257, -4}, FieldCase{8, 1, 0xFFFFFFFF, -4}),
    ::testing::PrintToStringParamName());

TEST(BmpHeader, FieldsMissingFromACutFileAreZeroNotAnEarlierFilesValues) {
    Info first;
    first.compression = 3;
    first.numberOfColors = 200;
    FILE* f = testsupport::openBytes(header(first));
    bmpHeader e = sentinelRecord();
    // Fills compression and the colour count with non-zero values from a complete file.
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    fclose(f);

    // Ends right behind bits per pixel.
    Bytes cut = header(Info{});
    // Thirty bytes end after bits per pixel (14 + 4 + 4 + 4 + 2 + 2); the reader accepts the short
    // file and zeroes the fields it could not read.
    cut.resize(30);
    f = testsupport::openBytes(cut);
    e = sentinelRecord();
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    EXPECT_EQ(e.compression, 0u);
    EXPECT_EQ(e.numberOfColors, 0u);
    EXPECT_EQ(e.sizeOfImage, 0u);
    fclose(f);

    // Ends inside the width: the missing planes and bits read as 0.
    cut.resize(20);
    // Twenty bytes hold the size field and half the width, so planes and bits both read as 0, and
    // bits 0 fails first with -3.
    f = testsupport::openBytes(cut);
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), -3);
    fclose(f);

    // Ends inside the file header: no header size.
    cut.resize(9);
    // Nine bytes end before offset 14, so the header size reads as 0 and gives -2.
    f = testsupport::openBytes(cut);
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), -2);
    // Written as 0 even though `e` still holds the 40 from the read above.
    EXPECT_EQ(e.headerSize, 0u);
    fclose(f);
}

// --- colour table -------------------------------------------------------------

// A colour table whose entry k is blue k, green 255 - k, red k ^ 0x55, with
// 0x77 in the dropped fourth byte.
Bytes colourTable(size_t entries, size_t entryBytes) {
    Bytes b;
    for (size_t k = 0; k < entries; k++) {
        b.push_back(static_cast<unsigned char>(k));
        b.push_back(static_cast<unsigned char>(255 - k));
        b.push_back(static_cast<unsigned char>(k ^ 0x55));
        // Four-byte entries go with the headers of 40 bytes and more, three-byte ones with the
        // 12-byte header, as the palette cases pair them.
        if (entryBytes == 4) b.push_back(0x77);
    }
    return b;
}

struct PaletteCase {
    uint32_t headerSize;
    uint32_t bitsPerPixel;
    uint32_t numberOfColors;
    // The number of entries the reader must take.
    size_t entries;
    size_t entryBytes;
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << "Header" << c.headerSize << "Bits" << c.bitsPerPixel << "Colours" << c.numberOfColors;
}

class BmpPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(BmpPalette, FullTableIsReadDirectlyBehindTheHeader) {
    const PaletteCase c = GetParam();
    Info info;
    info.headerSize = c.headerSize;
    info.bitsPerPixel = c.bitsPerPixel;
    info.numberOfColors = c.numberOfColors;
    Bytes file = header(info);
    append(file, colourTable(c.entries, c.entryBytes));
    // A byte after the table shows that the reader stops right at the table's end.
    file.push_back(0x5A);
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    paletteEntry* pal = nurv::readImageBitmapPalette(f, &e);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(e.paletteEntries, c.entries);
    // For a 12-byte header and 8 bits this is 14 + 12 + 256 x 3 = 794.
    EXPECT_EQ(ftell(f), static_cast<long>(14 + c.headerSize + c.entries * c.entryBytes));
    EXPECT_EQ(fgetc(f), 0x5A);
    for (size_t k = 0; k < c.entries; k++) {
        EXPECT_EQ(pal[k].blue, k & 0xFF) << k;
        EXPECT_EQ(pal[k].green, (255 - k) & 0xFF) << k;
        EXPECT_EQ(pal[k].red, (k ^ 0x55) & 0xFF) << k;
    }
    // Freed with std::free, as the palette and pixel blocks are throughout these tests.
    std::free(pal);
    fclose(f);
}

// The count comes from the bit depth alone: 8 bits with a stated 16 colours still reads 256
// entries, and a stated 0 reads the full 2^bits.
INSTANTIATE_TEST_SUITE_P(
    Tables, BmpPalette,
    ::testing::Values(PaletteCase{40, 8, 256, 256, 4}, PaletteCase{40, 8, 16, 256, 4},
                      PaletteCase{40, 4, 0, 16, 4}, PaletteCase{40, 2, 0, 4, 4},
                      PaletteCase{40, 1, 2, 2, 4}, PaletteCase{12, 8, 0, 256, 3},
                      PaletteCase{12, 1, 0, 2, 3}, PaletteCase{56, 4, 0, 16, 4},
                      PaletteCase{60, 4, 0, 16, 4}, PaletteCase{64, 8, 0, 256, 4}),
    ::testing::PrintToStringParamName());

TEST(BmpPalette, DeepPicturesHaveNoTableAndNothingIsRead) {
    for (uint32_t bits : {16u, 24u, 32u, 3u}) {
        FILE* f = testsupport::openBytes(colourTable(256, 4));
        bmpHeader e = sentinelRecord();
        // Only the fields the palette reader consults are set; the file starts at the table
        // itself.
        e.bitsPerPixel = static_cast<uint16_t>(bits);
        e.headerSize = 40;
        EXPECT_EQ(nurv::readImageBitmapPalette(f, &e), nullptr) << bits;
        // Position 0 and a sentinel `paletteEntries`: nothing read and nothing written.
        EXPECT_EQ(ftell(f), 0) << bits;
        EXPECT_EQ(e.paletteEntries, 0xABAB) << bits;
        fclose(f);
    }
}

TEST(BmpPalette, TableCutShortIsRefused) {
    // Eight bits need 256 x 4 = 1024 bytes; each shorter length, down to none, is refused.
    for (size_t have : {size_t(0), size_t(1), size_t(4), size_t(1000), size_t(1023)}) {
        Bytes table = colourTable(256, 4);
        table.resize(have);
        FILE* f = testsupport::openBytes(table);
        bmpHeader e = sentinelRecord();
        e.bitsPerPixel = 8;
        e.headerSize = 40;
        EXPECT_EQ(nurv::readImageBitmapPalette(f, &e), nullptr) << have;
        fclose(f);
    }
    Bytes table = colourTable(2, 3);
    // Two three-byte entries need 6 bytes; 5 are given.
    table.pop_back();
    FILE* f = testsupport::openBytes(table);
    bmpHeader e = sentinelRecord();
    e.bitsPerPixel = 1;
    e.headerSize = 12;
    EXPECT_EQ(nurv::readImageBitmapPalette(f, &e), nullptr);
    fclose(f);
}

// --- pixels -------------------------------------------------------------------

bmpHeader dataRecord(int32_t wide, int32_t tall, uint16_t bits, uint32_t compression = 0) {
    // Only size, depth and compression are set; every other member stays sentinel.
    bmpHeader e = sentinelRecord();
    e.wide = wide;
    e.tall = tall;
    e.bitsPerPixel = bits;
    e.compression = compression;
    return e;
}

struct RowCase {
    const char* name;
    uint16_t bits;
    int32_t wide;
    int32_t tall;
    Bytes file;      // rows as stored, bottom row first, filler included
    Bytes expected;  // block, top row first
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class BmpRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(BmpRows, RowsAreUnpackedAndFillerSkipped) {
    const RowCase& c = GetParam();
    Bytes file = c.file;
    file.push_back(0x5A);  // the byte after the picture
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = dataRecord(c.wide, c.tall, c.bits);
    uint8_t* block = nurv::readImageBitmapData(f, &e);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + c.expected.size()), c.expected);
    // The reader must stop after the last row's filler, on the 0x5A.
    EXPECT_EQ(ftell(f), static_cast<long>(c.file.size()));
    EXPECT_EQ(fgetc(f), 0x5A);
    std::free(block);
    fclose(f);
}

// Rows are padded to 4 bytes and the high bits come first. In fourBitsThreeWide, 3 pixels take 2
// bytes: 0x12 0x3F gives 1, 2, 3 and drops the last nibble F, and that bottom row ends up last. In
// twoBitsFiveWide, 0x1B gives 0, 1, 2, 3, and the top two bits of 0xBF give 2. A negative height
// keeps the file's row order.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpRows,
    ::testing::Values(
        RowCase{"eightBitsFiveWideTwoHigh", 8, 5, 2,
                {10, 11, 12, 13, 14, 0xEE, 0xEE, 0xEE, 20, 21, 22, 23, 24, 0xEE, 0xEE, 0xEE},
                {20, 21, 22, 23, 24, 10, 11, 12, 13, 14}},
        RowCase{"eightBitsEightWideNoFiller", 8, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8},
                {1, 2, 3, 4, 5, 6, 7, 8}},
        RowCase{"eightBitsFourWideThreeHigh", 8, 4, 3,
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
        RowCase{"eightBitsFourWideFourHigh", 8, 4, 4,
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                {13, 14, 15, 16, 9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
        RowCase{"topDownNoFiller", 8, 4, -3,
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        RowCase{"fourBitsThreeWide", 4, 3, 2, {0x12, 0x3F, 0xEE, 0xEE, 0xAB, 0xCF, 0xEE, 0xEE},
                {0xA, 0xB, 0xC, 0x1, 0x2, 0x3}},
        RowCase{"fourBitsEightWide", 4, 8, 1, {0x01, 0x23, 0x45, 0x67}, {0, 1, 2, 3, 4, 5, 6, 7}},
        RowCase{"twoBitsFiveWide", 2, 5, 1, {0x1B, 0xBF, 0xEE, 0xEE}, {0, 1, 2, 3, 2}},
        RowCase{"oneBitTenWide", 1, 10, 1, {0xA5, 0x80, 0xEE, 0xEE},
                {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}},
        RowCase{"oneBitThirtyTwoWide", 1, 32, 1, {0xFF, 0x00, 0x0F, 0x81},
                {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
        RowCase{"topDownKeepsFileOrder", 8, 5, -2,
                {10, 11, 12, 13, 14, 0xEE, 0xEE, 0xEE, 20, 21, 22, 23, 24, 0xEE, 0xEE, 0xEE},
                {10, 11, 12, 13, 14, 20, 21, 22, 23, 24}},
        RowCase{"topDownOneBit", 1, 10, -2, {0xC0, 0x40, 0xEE, 0xEE, 0x00, 0x80, 0xEE, 0xEE},
                {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}}),
    ::testing::PrintToStringParamName());

struct RefusalCase {
    const char* name;
    int32_t wide;
    int32_t tall;
    uint16_t bits;
    uint32_t compression;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class BmpDataRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BmpDataRefused, NullAndNothingRead) {
    const RefusalCase& c = GetParam();
    FILE* f = testsupport::openBytes(Bytes(4096, 0x11));
    bmpHeader e = dataRecord(c.wide, c.tall, c.bits, c.compression);
    EXPECT_EQ(nurv::readImageBitmapData(f, &e), nullptr);
    // Position 0: each refusal comes before any byte is read.
    EXPECT_EQ(ftell(f), 0);
    fclose(f);
}

// Zero or negative width, zero height, compression 1, the deep depths, and sizes just past 8192 x
// 8192 whichever way the rows run; 65536 x 65537 wraps to a small 32-bit product, and INT32_MIN
// has no positive counterpart.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BmpDataRefused,
    ::testing::Values(RefusalCase{"zeroWide", 0, 4, 8, 0}, RefusalCase{"zeroTall", 4, 0, 8, 0},
                      RefusalCase{"negativeWide", -4, 4, 8, 0},
                      RefusalCase{"runLength", 4, 4, 8, 1}, RefusalCase{"bits16", 4, 4, 16, 0},
                      RefusalCase{"bits24", 4, 4, 24, 0}, RefusalCase{"bits32", 4, 4, 32, 0},
                      RefusalCase{"justOverTheLimit", 8193, 8192, 1, 0},
                      RefusalCase{"justOverTheLimitTopDown", 8192, -8193, 1, 0},
                      // 65,536 x 65,537 is 65,536 modulo 2^32
                      RefusalCase{"productWrapsIn32Bits", 65536, 65537, 8, 0},
                      RefusalCase{"mostNegativeHeight", 1, INT32_MIN, 8, 0},
                      RefusalCase{"largestSizes", INT32_MAX, INT32_MAX, 8, 0}),
    ::testing::PrintToStringParamName());

TEST(BmpData, PictureWithoutFillerCutShortIsRefused) {
    // 8 bits, 4 x 3: rows need no filler, so the whole picture is one run.
    const Bytes whole = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // From no pixels to one pixel short of 12.
    for (size_t have : {size_t(0), size_t(4), size_t(11)}) {
        FILE* f = testsupport::openBytes(Bytes(whole.begin(), whole.begin() + have));
        bmpHeader e = dataRecord(4, 3, 8);
        EXPECT_EQ(nurv::readImageBitmapData(f, &e), nullptr) << have;
        fclose(f);
    }
}

TEST(BmpData, PictureCutShortIsRefused) {
    // 8 bits, 5 x 3: rows of 5 pixels and 3 filler bytes.
    const Bytes whole = {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0, 11, 12, 13, 14, 15, 0, 0, 0};
    // Cuts at 0, inside or after the first row (3, 5, 8), and inside the pixels of the second row
    // (13) and of the third (20).
    for (size_t have : {size_t(0), size_t(3), size_t(5), size_t(8), size_t(13), size_t(20)}) {
        FILE* f = testsupport::openBytes(Bytes(whole.begin(), whole.begin() + have));
        bmpHeader e = dataRecord(5, 3, 8);
        EXPECT_EQ(nurv::readImageBitmapData(f, &e), nullptr) << have;
        fclose(f);
    }
    // 1 bit, 10 x 2, the last row's second byte missing.
    FILE* f = testsupport::openBytes({0xFF, 0xC0, 0, 0, 0xFF});
    bmpHeader e = dataRecord(10, 2, 1);
    EXPECT_EQ(nurv::readImageBitmapData(f, &e), nullptr);
    fclose(f);
}

TEST(BmpData, LastRowMayLackItsFiller) {
    // Every pixel is in the file; only the padding of the final row is not.
    for (size_t have : {size_t(21), size_t(22), size_t(23)}) {
        // Row three starts at 16, so 21 bytes end right after pixel 15, and 23 leave its filler
        // one byte short.
        const Bytes file = {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0, 11, 12, 13, 14, 15, 0, 0};
        FILE* f = testsupport::openBytes(Bytes(file.begin(), file.begin() + have));
        bmpHeader e = dataRecord(5, 3, 8);
        uint8_t* block = nurv::readImageBitmapData(f, &e);
        ASSERT_NE(block, nullptr) << have;
        EXPECT_EQ(Bytes(block, block + 15),
                  (Bytes{11, 12, 13, 14, 15, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5}));
        std::free(block);
        fclose(f);
    }
}

TEST(BmpData, PicturesBeyondSixteenBitsAreRead) {
    // 300 x 300 (90,000 pixels), 8 bits, rows of 300 bytes: no filler.
    const int32_t size = 300;
    // Mixes x, y and x·y, so a swapped, shifted or mirrored row or column shows.
    auto value = [](int32_t x, int32_t y) { return static_cast<unsigned char>(x * 3 + y * 7 + (x * y >> 5)); };
    Bytes file;
    // Written bottom row first, as a bottom-up file stores it.
    for (int32_t row = size - 1; row >= 0; row--)
        for (int32_t x = 0; x < size; x++) file.push_back(value(x, row));
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = dataRecord(size, size, 8);
    uint8_t* block = nurv::readImageBitmapData(f, &e);
    ASSERT_NE(block, nullptr);
    size_t wrong = 0;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++) wrong += block[x + y * size] != value(x, y);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ftell(f), static_cast<long>(file.size()));
    std::free(block);
    fclose(f);
}

// The readers' ceiling is 8192 x 8192 pixels: the cases at the limit stand there.
static_assert(nurv::maxPicturePixels == 8192 * 8192);

TEST(BmpData, LargestPictureIsRead) {
    // 8192 x 8192 at 1 bit is exactly the ceiling's 67,108,864 pixels from an 8 MiB file.
    const int32_t size = 8192;
    // A row of 8192 bits is 1024 bytes, a multiple of 4, so the file has no filler.
    Bytes file(static_cast<size_t>(size) * size / 8, 0x00);
    file[0] = 0x80;                  // bottom row, column 0
    file[file.size() - 1] = 0x01;    // top row, last column
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = dataRecord(size, size, 1);
    uint8_t* block = nurv::readImageBitmapData(f, &e);
    ASSERT_NE(block, nullptr);
    const size_t last = static_cast<size_t>(size) * size - 1;
    // The file's first bit belongs to the bottom row and lands at the start of the block's last
    // row, index 8191 x 8192; the file's last bit is the top row's last column, index 8191.
    EXPECT_EQ(block[static_cast<size_t>(size - 1) * size], 1);
    EXPECT_EQ(block[size - 1], 1);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[last], 0);
    EXPECT_EQ(ftell(f), static_cast<long>(file.size()));
    std::free(block);
    fclose(f);
}

TEST(BmpData, WholeFileReadsFromBehindTheColourTableNotFromItsOffset) {
    // 8 bits, 256 colours, 2 x 2; the header's pixel offset says 2000.
    Info info;
    info.wide = 2;
    info.tall = 2;
    info.numberOfColors = 256;
    Bytes file = header(info);
    append(file, colourTable(256, 4));
    append(file, {7, 8, 0, 0, 9, 10, 0, 0});
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    paletteEntry* pal = nurv::readImageBitmapPalette(f, &e);
    ASSERT_NE(pal, nullptr);
    // 14 + 40 + 1024 = 1078, where the table ends; the pixels are read from here.
    EXPECT_EQ(ftell(f), 1078);
    uint8_t* block = nurv::readImageBitmapData(f, &e);
    ASSERT_NE(block, nullptr);
    // Two pixels padded to 4 bytes per row; the bottom row, 7 8, comes first in the file and
    // second in the block.
    EXPECT_EQ(Bytes(block, block + 4), (Bytes{9, 10, 7, 8}));
    // 1078 + 2 rows x 4 bytes.
    EXPECT_EQ(ftell(f), 1086);
    std::free(block);
    std::free(pal);
    fclose(f);
}

// --- pictures from other encoders --------------------------------------------

// The pattern tests/data/make_fixtures.py draws (see tests/data/README.md).
paletteEntry patternColour(uint32_t k, uint32_t n) {
    if (n == 2) {
        const uint8_t v = k ? 255 : 0;
        return {v, v, v};
    }
    // The first member is v, the second (67k + 40) mod 256 and the third 255 - v, in
    // paletteEntry's member order; for entry 1 of 16 that is 17, 107 and 238.
    const uint32_t v = k * 255 / (n - 1);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>((67 * k + 40) % 256),
            static_cast<uint8_t>(255 - v)};
}

uint32_t patternIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t n) {
    // For x 2, y 1, width 5 and 16 colours: 7 x 7 + 2 / 16 = 49, and 49 mod 16 = 1.
    return (7 * (x + w * y) + x / n) % n;
}

struct FixtureCase {
    const char* file;
    uint32_t headerSize;
    uint16_t bits;
    int32_t wide;
    int32_t tall;
    uint32_t colours;  // colours in the pattern
};

// The file's name without its extension.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    const std::string file = c.file;
    *out << file.substr(0, file.find('.'));
}

class BmpFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(BmpFixture, EveryPixelHasThePatternColour) {
    const FixtureCase& c = GetParam();
    // The test data folder comes from the VELMORAN_TEST_DATA macro.
    const std::string path = std::string(VELMORAN_TEST_DATA) + "/" + c.file;
    const Bytes file = testsupport::readFile(path);
    ASSERT_FALSE(file.empty()) << path;
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    ASSERT_EQ(nurv::readImageBitmapHeader(f, &e), 0);
    EXPECT_EQ(e.headerSize, c.headerSize);
    EXPECT_EQ(e.bitsPerPixel, c.bits);
    EXPECT_EQ(e.wide, c.wide);
    EXPECT_EQ(e.tall, c.tall);
    paletteEntry* pal = nurv::readImageBitmapPalette(f, &e);
    ASSERT_NE(pal, nullptr);
    // The encoder's own pixel offset agrees with where the table ended.
    EXPECT_EQ(ftell(f), static_cast<long>(e.offset));
    uint8_t* block = nurv::readImageBitmapData(f, &e);
    ASSERT_NE(block, nullptr);
    size_t wrong = 0;
    for (int32_t y = 0; y < c.tall; y++) {
        for (int32_t x = 0; x < c.wide; x++) {
            const paletteEntry want = patternColour(patternIndex(x, y, c.wide, c.colours), c.colours);
            // Pixels are compared by the colour their index selects, not by the index, so an
            // encoder's own table order does not matter.
            const paletteEntry got = pal[block[x + y * c.wide]];
            if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
                // Only the first five bad pixels are reported by position; the total is checked
                // below.
                if (wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(fgetc(f), EOF);  // the pixels end the file
    std::free(block);
    std::free(pal);
    fclose(f);
}

// Both header sizes and all three palette depths from three encoders, including a 272-wide 1-bit
// picture whose 34-byte rows are padded to 36.
INSTANTIATE_TEST_SUITE_P(
    Encoders, BmpFixture,
    ::testing::Values(FixtureCase{"bmp_im_1bit_11x6.bmp", 40, 1, 11, 6, 2},
                      FixtureCase{"bmp_im_4bit_5x9.bmp", 40, 4, 5, 9, 16},
                      FixtureCase{"bmp_im_8bit_13x20.bmp", 40, 8, 13, 20, 256},
                      FixtureCase{"bmp_im_os2_8bit_13x20.bmp", 12, 8, 13, 20, 256},
                      FixtureCase{"bmp_netpbm_os2_4bit_5x9.bmp", 12, 4, 5, 9, 16},
                      FixtureCase{"bmp_pil_8bit_17x16.bmp", 40, 8, 17, 16, 256},
                      FixtureCase{"bmp_pil_1bit_9x7.bmp", 40, 1, 9, 7, 2},
                      FixtureCase{"bmp_pil_1bit_272x241.bmp", 40, 1, 272, 241, 2}),
    ::testing::PrintToStringParamName());

TEST(BmpFixture, VersionFiveHeaderIsRefused) {
    const Bytes file = testsupport::readFile(std::string(VELMORAN_TEST_DATA) + "/bmp_im_v5_4bit_5x9.bmp");
    ASSERT_FALSE(file.empty());
    FILE* f = testsupport::openBytes(file);
    bmpHeader e = sentinelRecord();
    // A 124-byte header is refused like the long sizes above, yet its size field is still stored.
    EXPECT_EQ(nurv::readImageBitmapHeader(f, &e), -2);
    EXPECT_EQ(e.headerSize, 124u);
    fclose(f);
}

}  // namespace
