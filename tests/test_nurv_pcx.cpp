// The PCX readers: header, run-length data and the 256-colour palette, on
// hand-made byte fixtures and on pictures written by ImageMagick, Pillow and
// netpbm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "NURV/FILE/PCX.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;
using nurv::paletteEntry;
using nurv::pcxHeader;

using testsupport::append;
using testsupport::put16;

struct Window {
    // The default window 0..3 by 0..1 is a 4 × 2 picture.
    uint16_t xStart = 0, yStart = 0, xEnd = 3, yEnd = 1;
};

// A 128-byte header; header colour k is (k, 2k, 3k), filler byte k is 100 + k.
Bytes header(const Window& w = {}, uint8_t version = 5, uint8_t bits = 8) {
    // The first four bytes are the manufacturer 10, the version, encoding 1 and the bits per
    // pixel. After the window, the resolutions and the 48 colour bytes, the reserved byte falls at
    // offset 64, and the 54 filler bytes bring the total to 128.
    Bytes b = {10, version, 1, bits};
    put16(b, w.xStart);
    put16(b, w.yStart);
    put16(b, w.xEnd);
    put16(b, w.yEnd);
    put16(b, 300);  // resolutions
    put16(b, 301);
    for (int k = 0; k < 16; k++) {
        b.push_back(static_cast<unsigned char>(k));
        b.push_back(static_cast<unsigned char>(2 * k));
        b.push_back(static_cast<unsigned char>(3 * k));
    }
    b.push_back(0);  // reserved
    b.push_back(1);  // planes
    // The bytes per line equal the window width: a window from 5 to 319 gives 315.
    put16(b, w.xEnd - w.xStart + 1);
    put16(b, 1);    // palette interpretation
    put16(b, 640);  // screen size
    put16(b, 480);
    for (int k = 0; k < 54; k++) b.push_back(static_cast<unsigned char>(100 + k));
    return b;
}

// Every member starts as 0xAB bytes, so a field the reader never wrote reads 0xAB or 0xABAB. The
// header colours go to the array the caller supplies in egaPalette.
pcxHeader sentinelRecord(paletteEntry* ega) {
    pcxHeader p;
    std::memset(&p, 0xAB, sizeof p);
    p.egaPalette = ega;
    return p;
}

// --- header -----------------------------------------------------------------

TEST(PcxHeader, AcceptedHeaderFillsTheRecordAndStopsAt128) {
    Window w;
    w.xStart = 5;
    w.yStart = 6;
    w.xEnd = 319;
    w.yEnd = 199;
    Bytes file = header(w);
    // One byte past the header shows that the reader stops exactly at 128.
    file.push_back(0x5A);
    FILE* f = testsupport::openBytes(file);
    paletteEntry ega[16];
    pcxHeader p = sentinelRecord(ega);
    ASSERT_EQ(nurv::readImagePcxHeader(f, &p), 0);
    EXPECT_EQ(ftell(f), 128);
    EXPECT_EQ(p.type, 10);
    EXPECT_EQ(p.version, 5);
    EXPECT_EQ(p.compression, 1);
    EXPECT_EQ(p.bitsPerPixel, 8);
    EXPECT_EQ(p.xStart, 5);
    EXPECT_EQ(p.yStart, 6);
    EXPECT_EQ(p.xEnd, 319);
    EXPECT_EQ(p.yEnd, 199);
    EXPECT_EQ(p.horizontalResolution, 300);
    EXPECT_EQ(p.verticalResolution, 301);
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(p.planes, 1);
    EXPECT_EQ(p.bytesPerLine, 315);
    EXPECT_EQ(p.paletteType, 1);
    EXPECT_EQ(p.horizontalScreenSize, 640);
    EXPECT_EQ(p.verticalScreenSize, 480);
    EXPECT_EQ(p.egaPalette, ega);
    for (int k = 0; k < 16; k++) {
        EXPECT_EQ(ega[k].red, k);
        EXPECT_EQ(ega[k].green, 2 * k);
        EXPECT_EQ(ega[k].blue, 3 * k);
    }
    // reserved2 is allocated by the reader and holds the 54 filler bytes; the caller frees it.
    ASSERT_NE(p.reserved2, nullptr);
    for (int k = 0; k < 54; k++) EXPECT_EQ(p.reserved2[k], 100 + k);
    std::free(p.reserved2);
    fclose(f);
}

struct HeaderCase {
    // Offset of the changed byte in the header.
    size_t at;           // byte changed
    unsigned char value;
    // Expected return value: 0 for accepted, or a negative code that differs by field.
    int result;
    // Where the stream must stop: one byte past the field that was refused, or at 128.
    long positionAfter;
};

// The field the changed byte belongs to, and its new value.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    // Offsets 0 to 3 and 64 have names; any other offset is printed as "Byte".
    const char* field = c.at == 0 ? "Manufacturer" : c.at == 1 ? "Version" : c.at == 2 ? "Encoding"
                      : c.at == 3 ? "BitsPerPixel" : c.at == 64 ? "Reserved" : "Byte";
    *out << field << int{c.value};
}

class PcxHeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PcxHeaderChecks, EachFieldIsJudgedRightAfterItIsRead) {
    const HeaderCase c = GetParam();
    Bytes file = header();
    file[c.at] = c.value;
    FILE* f = testsupport::openBytes(file);
    paletteEntry ega[16];
    // Filled with 0xCD so that header colours which were never read stay visible.
    std::memset(ega, 0xCD, sizeof ega);
    pcxHeader p = sentinelRecord(ega);
    EXPECT_EQ(nurv::readImagePcxHeader(f, &p), c.result);
    EXPECT_EQ(ftell(f), c.positionAfter);
    if (c.result == 0) {
        std::free(p.reserved2);
    } else {
        // Members untouched; the header colours only once they were read.
        EXPECT_EQ(p.type, 0xAB);
        EXPECT_EQ(p.xEnd, 0xABAB);
        // The header colours occupy bytes 16 to 63, and entry 15's blue is 3 × 15 = 45. They are
        // written only when the refusal comes after offset 64.
        EXPECT_EQ(ega[15].blue, c.positionAfter > 64 ? 45 : 0xCD);
    }
    fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PcxHeaderChecks,
    ::testing::Values(HeaderCase{1, 0, 0, 128}, HeaderCase{1, 3, 0, 128},
                      HeaderCase{0, 11, -1, 1}, HeaderCase{0, 0, -1, 1},
                      HeaderCase{1, 6, -2, 2}, HeaderCase{1, 255, -2, 2},
                      HeaderCase{2, 0, -3, 3}, HeaderCase{2, 2, -3, 3},
                      HeaderCase{3, 1, 0, 128}, HeaderCase{3, 2, 0, 128}, HeaderCase{3, 4, 0, 128},
                      HeaderCase{3, 0, -4, 4}, HeaderCase{3, 3, -4, 4}, HeaderCase{3, 24, -4, 4},
                      HeaderCase{64, 1, -6, 65}),
    ::testing::PrintToStringParamName());

TEST(PcxHeader, WithoutHeaderColourStorageTheColoursArePassedOver) {
    FILE* f = testsupport::openBytes(header());
    pcxHeader p = sentinelRecord(nullptr);
    ASSERT_EQ(nurv::readImagePcxHeader(f, &p), 0);
    EXPECT_EQ(ftell(f), 128);
    // With no place to put the header colours, the reader skips them, still ends at 128 and still
    // fills reserved2.
    EXPECT_EQ(p.egaPalette, nullptr);
    EXPECT_EQ(p.reserved2[0], 100);
    std::free(p.reserved2);
    fclose(f);
}

TEST(PcxHeader, HeaderCutShortIsRefusedOrLeavesNoPicture) {
    // Up to the reserved byte the missing bytes fail the header's checks;
    // after it the header passes and the data reader finds no packets.
    const Bytes whole = header();
    for (size_t have : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(40), size_t(64),
                        size_t(70), size_t(127)}) {
        FILE* f = testsupport::openBytes(Bytes(whole.begin(), whole.begin() + have));
        paletteEntry ega[16];
        pcxHeader p = sentinelRecord(ega);
        const int8_t result = nurv::readImagePcxHeader(f, &p);
        // 64 bytes stop just before the reserved byte at offset 64, so the header read runs out of
        // bytes while its checks are still going.
        if (have <= 64) {
            EXPECT_LT(result, 0) << have;
        } else {
            ASSERT_EQ(result, 0) << have;
            EXPECT_EQ(nurv::readImagePcxData(f, &p), nullptr) << have;
            std::free(p.reserved2);
        }
        fclose(f);
    }
}

// --- run-length data ------------------------------------------------------------

pcxHeader dataRecord(uint16_t xEnd, uint16_t yEnd) {
    // The start fields keep the 0xABAB pattern. The cases still decode to (xEnd + 1) × (yEnd + 1)
    // bytes, so the block size follows the end fields.
    pcxHeader p = sentinelRecord(nullptr);
    p.xEnd = xEnd;
    p.yEnd = yEnd;
    return p;
}

struct PacketCase {
    const char* name;
    uint16_t xEnd, yEnd;
    Bytes packets;
    Bytes expected;
    long positionAfter;
};

void PrintTo(const PacketCase& c, std::ostream* out) { *out << c.name; }

class PcxPackets : public ::testing::TestWithParam<PacketCase> {};

TEST_P(PcxPackets, DecodeIntoTheBlock) {
    const PacketCase& c = GetParam();
    Bytes file = c.packets;
    // A 0x0C byte follows the packets, and positionAfter shows that decoding stops before it.
    file.push_back(0x0C);
    FILE* f = testsupport::openBytes(file);
    pcxHeader p = dataRecord(c.xEnd, c.yEnd);
    uint8_t* block = nurv::readImagePcxData(f, &p);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + c.expected.size()), c.expected);
    EXPECT_EQ(ftell(f), c.positionAfter);
    std::free(block);
    fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, PcxPackets,
    ::testing::Values(
        PacketCase{"runOfFive", 4, 0, {0xC5, 0x07}, {7, 7, 7, 7, 7}, 2},
        PacketCase{"plainBytes", 2, 0, {0x3F, 0xBF, 0x00}, {0x3F, 0xBF, 0x00}, 3},
        PacketCase{"runOfOneHoldingARunByte", 1, 0, {0xC1, 0xC0, 0x01}, {0xC0, 0x01}, 3},
        PacketCase{"runOfZeroStoresNothing", 1, 0, {0xC0, 0x55, 0x01, 0x02}, {1, 2}, 4},
        PacketCase{"runCrossesScanLines", 2, 1, {0x05, 0xC5, 0x09}, {5, 9, 9, 9, 9, 9}, 3},
        PacketCase{"runCutAtTheEnd", 1, 1, {0xC6, 0x09, 0xAA}, {9, 9, 9, 9}, 2},
        PacketCase{"longestRun", 62, 0, {0xFF, 0x44}, Bytes(63, 0x44), 2}),
    ::testing::PrintToStringParamName());

TEST(PcxData, WholePictureLeavesTheStreamAtThePaletteMarker) {
    // 320 x 200, 8 bits: row y holds 320 bytes of y, packed as five runs of
    // 63 and one of 5.
    Window w;
    w.xEnd = 319;
    w.yEnd = 199;
    Bytes file = header(w);
    for (int y = 0; y < 200; y++) {
        // Five runs of 63 plus one of 5 make 315 + 5 = 320 bytes per row.
        for (int k = 0; k < 5; k++) append(file, {0xFF, static_cast<unsigned char>(y)});
        append(file, {0xC5, static_cast<unsigned char>(y)});
    }
    const long marker = static_cast<long>(file.size());
    file.push_back(0x0C);
    // k * 5 wraps to one byte: entry 255's blue is byte 767, and 3835 mod 256 is 251.
    for (int k = 0; k < 768; k++) file.push_back(static_cast<unsigned char>(k * 5));
    FILE* f = testsupport::openBytes(file);
    paletteEntry ega[16];
    pcxHeader p = sentinelRecord(ega);
    ASSERT_EQ(nurv::readImagePcxHeader(f, &p), 0);
    uint8_t* block = nurv::readImagePcxData(f, &p);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ftell(f), marker);
    size_t wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) wrong += block[x + 320 * y] != y;
    EXPECT_EQ(wrong, 0u);
    paletteEntry* pal = nurv::readImagePcxVgaPalette(f);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal[0].red, 0);
    EXPECT_EQ(pal[0].green, 5);
    EXPECT_EQ(pal[0].blue, 10);
    EXPECT_EQ(pal[255].blue, static_cast<unsigned char>(767 * 5));
    // The palette is the last thing in the file.
    EXPECT_EQ(fgetc(f), EOF);
    std::free(pal);
    std::free(block);
    std::free(p.reserved2);
    fclose(f);
}

TEST(PcxData, WindowAwayFromTheOriginStillSizesTheBlockByItsEnd) {
    // Window 5..7 by 3..4: the block is 8 x 5 all the same.
    FILE* f = testsupport::openBytes({0xE8, 0x11, 0x5A});
    pcxHeader p = dataRecord(7, 4);
    p.xStart = 5;
    p.yStart = 3;
    uint8_t* block = nurv::readImagePcxData(f, &p);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + 40), Bytes(40, 0x11));
    EXPECT_EQ(ftell(f), 2);
    std::free(block);
    fclose(f);
}

TEST(PcxData, DataCutShortIsRefused) {
    // 2 x 2 picture; each stream ends before the fourth byte is decoded.
    for (const Bytes& packets : {Bytes{}, Bytes{0x01}, Bytes{0x01, 0x02, 0x03},
                                 Bytes{0xC3, 0x01}, Bytes{0x01, 0xC3}, Bytes{0xC0, 0x01}}) {
        FILE* f = testsupport::openBytes(packets);
        pcxHeader p = dataRecord(1, 1);
        EXPECT_EQ(nurv::readImagePcxData(f, &p), nullptr) << packets.size();
        fclose(f);
    }
}

TEST(PcxData, PictureBeyondTheLimitIsRefusedBeforeReading) {
    // 65,536 x 65,536 is 2^32: no 32-bit product, and far above the limit.
    for (uint16_t end : {uint16_t(65535), uint16_t(8192)}) {
        FILE* f = testsupport::openBytes(Bytes(16, 0xFF));
        pcxHeader p = dataRecord(end, end);
        EXPECT_EQ(nurv::readImagePcxData(f, &p), nullptr) << end;
        EXPECT_EQ(ftell(f), 0) << end;
        fclose(f);
    }
}

// --- 256-colour palette ------------------------------------------------------

TEST(PcxPalette, OtherMarkerGivesNullOneByteOn) {
    // Only 0x0C marks the palette; any other first byte is consumed and null is returned.
    for (unsigned char marker : {0x00, 0x0B, 0x0D, 0xC0}) {
        Bytes file(769, 0x22);
        file[0] = marker;
        FILE* f = testsupport::openBytes(file);
        EXPECT_EQ(nurv::readImagePcxVgaPalette(f), nullptr);
        EXPECT_EQ(ftell(f), 1);
        fclose(f);
    }
}

TEST(PcxPalette, PaletteCutShortIsRefused) {
    // 768 bytes hold the marker and only 767 colour bytes, one short of a full palette.
    for (size_t have : {size_t(0), size_t(1), size_t(2), size_t(400), size_t(768)}) {
        Bytes file(have, 0x22);
        if (have) file[0] = 0x0C;
        FILE* f = testsupport::openBytes(file);
        EXPECT_EQ(nurv::readImagePcxVgaPalette(f), nullptr) << have;
        fclose(f);
    }
}

// --- pictures from other encoders --------------------------------------------

// The patterns tests/data/make_fixtures.py draws (see tests/data/README.md).
paletteEntry patternColour(uint32_t k) {
    // Colour k of the fixtures' palette: red k, green (67k + 40) mod 256 and blue 255 - k.
    return {static_cast<uint8_t>(k), static_cast<uint8_t>((67 * k + 40) % 256),
            static_cast<uint8_t>(255 - k)};
}

// For x = 3, y = 1 and w = 20: 7 × 23 = 161, plus 3 / 256 = 0, so the index is 161.
uint32_t patternIndex(uint32_t x, uint32_t y, uint32_t w) { return (7 * (x + w * y) + x / 256) % 256; }

// Vertical stripes 40 pixels wide that shift by one each row: x = 85, y = 2 gives 2 + 2 = 4.
uint32_t stripesIndex(uint32_t x, uint32_t y, uint32_t) { return (y + x / 40) % 256; }

struct FixtureCase {
    const char* file;
    uint16_t wide, tall;
    uint32_t (*pattern)(uint32_t, uint32_t, uint32_t);
};

// The file's name without its extension.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    // The text before the first dot becomes the test name suffix.
    const std::string file = c.file;
    *out << file.substr(0, file.find('.'));
}

class PcxFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(PcxFixture, EveryPixelHasThePatternColour) {
    const FixtureCase& c = GetParam();
    const Bytes file = testsupport::readFile(std::string(VELMORAN_TEST_DATA) + "/" + c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    FILE* f = testsupport::openBytes(file);
    paletteEntry ega[16];
    pcxHeader p = sentinelRecord(ega);
    ASSERT_EQ(nurv::readImagePcxHeader(f, &p), 0);
    EXPECT_EQ(p.bitsPerPixel, 8);
    EXPECT_EQ(p.planes, 1);
    // The stored end fields are one less than the picture's size.
    EXPECT_EQ(p.xEnd + 1, c.wide);
    EXPECT_EQ(p.yEnd + 1, c.tall);
    uint8_t* block = nurv::readImagePcxData(f, &p);
    ASSERT_NE(block, nullptr);
    // The palette is the last 769 bytes, and the packets end right before it.
    EXPECT_EQ(ftell(f), static_cast<long>(file.size() - 769));
    paletteEntry* pal = nurv::readImagePcxVgaPalette(f);
    ASSERT_NE(pal, nullptr);
    size_t wrong = 0;
    for (uint32_t y = 0; y < c.tall; y++) {
        for (uint32_t x = 0; x < c.wide; x++) {
            const paletteEntry want = patternColour(c.pattern(x, y, c.wide));
            // Colours are compared rather than indices, because each encoder may order its palette
            // differently.
            const paletteEntry got = pal[block[x + y * c.wide]];
            if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
                // Only the first five wrong pixels are reported one by one; the count covers all
                // of them.
                if (wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    std::free(pal);
    std::free(block);
    std::free(p.reserved2);
    fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, PcxFixture,
    ::testing::Values(FixtureCase{"pcx_im_8bit_20x14.pcx", 20, 14, patternIndex},
                      FixtureCase{"pcx_netpbm_8bit_20x14.pcx", 20, 14, patternIndex},
                      FixtureCase{"pcx_pil_8bit_20x14.pcx", 20, 14, patternIndex},
                      FixtureCase{"pcx_pil_8bit_300x220.pcx", 300, 220, stripesIndex}),
    ::testing::PrintToStringParamName());

}  // namespace
