// Tile sheets for the tests that run the game, the folders that hold them
// as DATA/TILE.BMP, and the one table of sheets the game must refuse.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/bmp_file.h"

namespace gametest {

using Bytes = std::vector<unsigned char>;

// Colour table entry k of every sheet here, on the 0..255 scale:
// (k, 255 - k, (37 k + 11) mod 256).
std::array<uint8_t, 3> sheetColour(int k);

// The standard sheet: 256 x 160, 8 bits, a 40-byte header, every tile one
// solid colour of its own (tileColour), so a frame tells which tile was
// drawn where.
uint8_t tileColour(int column, int row);
Bytes sheetBmp();

// A sheet of any shape, depth and header whose pixels differ within every
// tile (patternPixel), so a frame tells whether each pixel came from its
// place; beyond the sheet's own pixels a tile reads 0.
uint8_t patternPixel(int x, int y, uint16_t bitsPerPixel);
Bytes patternBmp(const testsupport::BmpShape& shape);

// A fresh temporary folder holding DATA/TILE.BMP with these bytes, removed
// when the test program ends.
std::string folderWithSheet(const Bytes& bytes);

// A sheet the game refuses, and all it writes on stderr then.
struct RefusedSheet {
    const char* name;
    bool present;  // false: no DATA/TILE.BMP at all
    Bytes bytes;
    const char* message;
};
void PrintTo(const RefusedSheet& sheet, std::ostream* out);

// Every way the tile sheet can be refused, each with its message; run both
// in process and by the real program.
const std::vector<RefusedSheet>& refusedSheets();

// A fresh temporary folder as the sheet's case has it: DATA/TILE.BMP with
// its bytes, or no such file.
std::string folderWith(const RefusedSheet& sheet);

}  // namespace gametest
