// BMP files built from bytes for tests: any header size, depth or signature,
// so that refused files can be written as easily as good ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// What goes into the file. Fields past the ones the readers decode are
// written as 0; a header size other than 12 or 40 gets that many bytes of
// info header all the same.
struct BmpShape {
    int32_t width = 256;
    int32_t height = 160;
    uint16_t bitsPerPixel = 8;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    char signature[2] = {'B', 'M'};
};

// Palette index of pixel (x, y), top row first.
using BmpPixel = std::function<uint8_t(int x, int y)>;
// Red, green, blue of colour-table entry i, on the 0..255 scale.
using BmpColour = std::function<std::array<uint8_t, 3>(int i)>;

// A whole file: file header, info header, the full colour table for 1 to 8
// bits per pixel, then the rows bottom-up, each padded to 4 bytes. Deeper
// pictures get bytes that follow their position. Pictures too large to hold
// get their headers and colour table only.
std::vector<uint8_t> bmpBytes(const BmpShape& shape, const BmpPixel& pixel, const BmpColour& colour);

// Where the colour table and the pixel rows start in such a file.
size_t paletteOffset(const BmpShape& shape);
size_t pixelOffset(const BmpShape& shape);

}  // namespace testsupport
