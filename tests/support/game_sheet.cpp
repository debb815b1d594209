/*
 * Builds the tile-sheet BMP files the game tests load, puts them in temporary folders as
 * DATA/TILE.BMP, and keeps the table of sheets the game must refuse. Both the standard sheet and
 * the pattern sheets go through testsupport::bmpBytes with sheetColour as their colour table. Each
 * refused case starts from a good pattern file and then changes one shape field, overwrites one
 * byte or cuts the file short. The table is built on the first call to refusedSheets and reused
 * after that. folderWith turns a case into a folder with or without the file.
 */
#include "support/game_sheet.h"

#include <filesystem>

#include "support/support.h"

namespace gametest {

using testsupport::BmpShape;

// The casts wrap modulo 256: k = 10 gives (10, 245, 125), since 37 × 10 + 11 = 381 and 381 − 256 =
// 125.
std::array<uint8_t, 3> sheetColour(int k) {
    return {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(37 * k + 11)};
}

// On the standard sheet, column runs 0..15 and row runs 0..9, so values stay within 32..191;
// column 3, row 2 gives 32 + 32 + 3 = 67.
uint8_t tileColour(int column, int row) {
    // Clear of 0 (see-through in the cursor), 2, 4, 6 and 15.
    return static_cast<uint8_t>(32 + 16 * row + column);
}

// Each pixel takes the colour of its 16 x 16 tile: pixel (40, 20) lies in tile (2, 1) and reads 32
// + 16 + 2 = 50.
Bytes sheetBmp() {
    return testsupport::bmpBytes(
        BmpShape{}, [](int x, int y) { return tileColour(x / 16, y / 16); }, sheetColour);
}

// At depths below 8 only the low bitsPerPixel bits are kept, so the index stays inside the colour
// table. For (17, 5), v = 119 + 15 + 11 + 0 = 145, which stays 145 at 8 bits and becomes 145 & 15
// = 1 at 4 bits.
uint8_t patternPixel(int x, int y, uint16_t bitsPerPixel) {
    const uint32_t v = static_cast<uint32_t>(x * 7 + y * 3 + (x >> 4) * 11 + (y >> 4) * 5);
    return static_cast<uint8_t>(bitsPerPixel >= 8 ? v & 0xFF : v & ((1u << bitsPerPixel) - 1));
}

Bytes patternBmp(const BmpShape& shape) {
    return testsupport::bmpBytes(
        shape, [&shape](int x, int y) { return patternPixel(x, y, shape.bitsPerPixel); }, sheetColour);
}

std::string folderWithSheet(const Bytes& bytes) {
    const std::string folder = testsupport::makeTempDir();
    std::filesystem::create_directory(folder + "/DATA");
    testsupport::writeFile(folder + "/DATA/TILE.BMP", bytes);
    return folder;
}

// GoogleTest calls this to show a parameter, so failures name the case instead of dumping its
// bytes.
void PrintTo(const RefusedSheet& sheet, std::ostream* out) { *out << sheet.name; }

namespace {

// Starts from the default shape, so each case differs from a good sheet in exactly the field that
// `change` sets.
Bytes standardWith(void (*change)(BmpShape&)) {
    BmpShape shape;
    change(shape);
    return patternBmp(shape);
}

// Takes the bytes by value, so the shared good file stays whole, and shrinking drops its tail.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// `at` must lie inside the file; only that one byte differs from the copy passed in.
Bytes withByte(Bytes bytes, size_t at, unsigned char value) {
    bytes[at] = value;
    return bytes;
}

std::vector<RefusedSheet> makeRefusedSheets() {
    const BmpShape standard;
    const Bytes good = patternBmp(standard);
    const size_t colourTable = testsupport::paletteOffset(standard);
    const size_t pixels = testsupport::pixelOffset(standard);
    // The info header's size field comes right after the 14-byte BMP file header.
    constexpr size_t HEADER_SIZE_AT = 14;
    // HeaderSize20 rewrites only the size byte and keeps the 40-byte layout behind it. The 52 and
    // 108 cases build headers that really are that long. PixelRowsCutShort stops 17 bytes into row
    // 100 of the unpadded 256-byte rows.
    return {
        {"NoFile", false, {}, "Cannot open bitmap"},
        {"EmptyFile", true, {}, "Cannot read bitmap header. ErrorID -1"},
        {"SignatureLowerCase", true, standardWith([](BmpShape& s) { s.signature[0] = 'b'; s.signature[1] = 'm'; }),
         "Cannot read bitmap header. ErrorID -1"},
        {"SignatureFirstByte", true, withByte(good, 0, 'X'), "Cannot read bitmap header. ErrorID -1"},
        {"SignatureSecondByte", true, withByte(good, 1, 'X'), "Cannot read bitmap header. ErrorID -1"},
        {"HeaderSize20", true, withByte(good, HEADER_SIZE_AT, 20), "Cannot read bitmap header. ErrorID -2"},
        {"HeaderSize52", true, standardWith([](BmpShape& s) { s.headerSize = 52; }),
         "Cannot read bitmap header. ErrorID -2"},
        {"HeaderSize108", true, standardWith([](BmpShape& s) { s.headerSize = 108; }),
         "Cannot read bitmap header. ErrorID -2"},
        {"ThreeBitsPerPixel", true, standardWith([](BmpShape& s) { s.bitsPerPixel = 3; }),
         "Cannot read bitmap header. ErrorID -3"},
        {"TwoPlanes", true, standardWith([](BmpShape& s) { s.planes = 2; }), "Cannot read bitmap header. ErrorID -4"},
        {"TwentyFourBitsPerPixel", true, standardWith([](BmpShape& s) { s.bitsPerPixel = 24; }),
         "Cannot read bitmap palette. ErrorID 0"},
        {"ColourTableCutShort", true, cut(good, colourTable + 500), "Cannot read bitmap palette. ErrorID 0"},
        {"PixelRowsCutShort", true, cut(good, pixels + 256 * 100 + 17), "Cannot read bitmap data"},
        {"LastRowIncomplete", true, cut(good, good.size() - 100), "Cannot read bitmap data"},
        {"LastByteMissing", true, cut(good, good.size() - 1), "Cannot read bitmap data"},
        {"AbsurdSize", true, standardWith([](BmpShape& s) { s.width = 100000; s.height = 100000; }),
         "Cannot read bitmap data"},
        {"ZeroWidth", true, standardWith([](BmpShape& s) { s.width = 0; }), "Cannot read bitmap data"},
        {"RunLengthCompressed", true, standardWith([](BmpShape& s) { s.compression = 1; }),
         "Cannot read bitmap data"},
    };
}

}  // namespace

// The table is built once and lives for the whole program, so the returned reference stays valid.
const std::vector<RefusedSheet>& refusedSheets() {
    static const std::vector<RefusedSheet> sheets = makeRefusedSheets();
    return sheets;
}

// A case whose file is absent gets an empty temporary folder with no DATA folder at all.
std::string folderWith(const RefusedSheet& sheet) {
    return sheet.present ? folderWithSheet(sheet.bytes) : testsupport::makeTempDir();
}

}  // namespace gametest
