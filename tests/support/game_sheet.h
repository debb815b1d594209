// Tile sheets for game tests: a BMP written from a table, with every tile a
// solid colour of its own so a frame tells which tile was drawn where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gametest {

// The colour of every pixel of tile (column, row) in the sheet sheetBmp() draws.
uint8_t tileColour(int column, int row);

// A 256 x 160, 8-bit BMP with a 40-byte header; each tile filled with
// tileColour. Palette entry k is (k, 255 - k, k / 2).
std::vector<unsigned char> sheetBmp();

// A BMP of `bits` per pixel (1, 2, 4 or 8), width x height, all pixels 1.
std::vector<unsigned char> plainBmp(int width, int height, int bits);

// A fresh empty temporary folder, removed when the test program ends.
std::string tempFolder();

// A fresh temporary folder holding DATA/TILE.BMP with the given bytes.
std::string folderWithSheet(const std::vector<unsigned char>& bytes);

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace gametest
