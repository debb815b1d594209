// Tile sheets built from bytes for the whole-program tests, and a working
// directory that holds one as DATA/TILE.BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_file.h"

namespace soak {

using testsupport::BmpShape;
using testsupport::paletteOffset;
using testsupport::pixelOffset;

// The colour the sheets give palette index i (on the 0..255 scale).
uint8_t sheetRed(int i);
uint8_t sheetGreen(int i);
uint8_t sheetBlue(int i);

// The palette index the sheets give pixel (x, y), top row first.
uint8_t sheetPixel(int x, int y, uint16_t bitsPerPixel);

// A whole BMP file of that shape, in the sheets' colours and pixels.
std::vector<uint8_t> bmpBytes(const BmpShape& shape);

// A fresh temporary directory, holding DATA/TILE.BMP with `bytes` unless
// `bytes` is null; the process's working directory moves there for the
// object's lifetime and the directory is removed afterwards.
class SheetDir {
public:
    explicit SheetDir(const std::vector<uint8_t>* bytes);
    ~SheetDir();
    SheetDir(const SheetDir&) = delete;
    SheetDir& operator=(const SheetDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// A directory with DATA/TILE.BMP, for running a program in; the working
// directory is not changed. Returns the directory's path.
std::string makeSheetDir(const std::vector<uint8_t>* bytes);

// The standard 256 x 160, 8-bit sheet.
std::vector<uint8_t> standardSheet();

}  // namespace soak
