// Tile sheets built from bytes for the whole-program tests, and a working
// directory that holds one as DATA/TILE.BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// What goes into a BMP file. Fields past the ones the readers decode are
// written as 0; a header size other than 12 or 40 gets that many bytes of
// info header all the same, so refused sizes can be written too.
struct BmpSpec {
    int32_t width = 256;
    int32_t height = 160;
    uint16_t bitsPerPixel = 8;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    char signature[2] = {'B', 'M'};
};

// The colour the sheets give palette index i (on the 0..255 scale).
uint8_t sheetRed(int i);
uint8_t sheetGreen(int i);
uint8_t sheetBlue(int i);

// The palette index the sheets give pixel (x, y), top row first.
uint8_t sheetPixel(int x, int y, uint16_t bitsPerPixel);

// A whole BMP file: file header, info header, the full colour table for
// 1 to 8 bits per pixel, then the rows bottom-up, each padded to 4 bytes.
std::vector<uint8_t> bmpBytes(const BmpSpec& spec);

// Where the colour table and the pixel rows start in bmpBytes(spec).
size_t paletteOffset(const BmpSpec& spec);
size_t pixelOffset(const BmpSpec& spec);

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
