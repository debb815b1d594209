/*
 * Builds the bytes of a BMP file for tests from a shape, a pixel function and a colour function.
 * The file has a 14-byte file header, an info header of shape.headerSize bytes, a colour table for
 * 1, 2, 4 or 8 bits per pixel, and then the rows, each padded to four bytes, bottom row first.
 * paletteOffset and pixelOffset say where the table and the pixels start.
 */
#include "support/bmp_file.h"

#include "support/support.h"

namespace testsupport {

namespace {

bool indexed(uint16_t bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

// Indexed depths get 2 to the power of the depth entries, so 4 bits give 16; other depths get
// none.
size_t paletteEntryCount(const BmpShape& shape) {
    return indexed(shape.bitsPerPixel) ? size_t{1} << shape.bitsPerPixel : 0;
}

// A 12-byte header takes three-byte entries; any other takes four, the fourth byte zero.
size_t paletteEntrySize(const BmpShape& shape) { return shape.headerSize == 12 ? 3 : 4; }

}  // namespace

size_t paletteOffset(const BmpShape& shape) { return 14 + shape.headerSize; }

size_t pixelOffset(const BmpShape& shape) {
    return paletteOffset(shape) + paletteEntryCount(shape) * paletteEntrySize(shape);
}

std::vector<uint8_t> bmpBytes(const BmpShape& shape, const BmpPixel& pixel, const BmpColour& colour) {
    std::vector<uint8_t> out;
    const uint32_t width = static_cast<uint32_t>(shape.width);
    const uint32_t height = static_cast<uint32_t>(shape.height);
    // For example, width 5 at 4 bits gives rowBytes (20 + 7) / 8 = 3 and stride 4.
    const size_t rowBytes = (static_cast<size_t>(width) * shape.bitsPerPixel + 7) / 8;
    const size_t stride = (rowBytes + 3) / 4 * 4;
    // Absurd sizes are written with their header only: the pixels would not
    // fit in memory, and the reader must refuse them before reading any.
    const bool writePixels = static_cast<uint64_t>(stride) * height <= (64u << 20);
    const size_t total = pixelOffset(shape) + (writePixels ? stride * height : 0);

    out.push_back(static_cast<uint8_t>(shape.signature[0]));
    out.push_back(static_cast<uint8_t>(shape.signature[1]));
    put32(out, static_cast<uint32_t>(total));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixelOffset(shape)));
    put32(out, shape.headerSize);
    // The 12-byte header keeps only the low 16 bits of width and height.
    if (shape.headerSize == 12) {
        put16(out, width & 0xFFFF);
        put16(out, height & 0xFFFF);
        put16(out, shape.planes);
        put16(out, shape.bitsPerPixel);
    } else {
        put32(out, width);
        put32(out, height);
        put16(out, shape.planes);
        put16(out, shape.bitsPerPixel);
        put32(out, shape.compression);
        put32(out, writePixels ? static_cast<uint32_t>(stride * height) : 0);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, shape.colorsUsed);
        put32(out, 0);
        // The bytes written end 40 bytes past the file header; this pads a longer header with
        // zeros or cuts a shorter one to headerSize.
        out.resize(paletteOffset(shape), 0);
    }

    for (size_t i = 0; i < paletteEntryCount(shape); ++i) {
        const std::array<uint8_t, 3> rgb = colour(static_cast<int>(i));
        // Table entries are stored blue, green, red.
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        if (paletteEntrySize(shape) == 4) out.push_back(0);
    }

    if (!writePixels) return out;
    const int bpp = shape.bitsPerPixel;
    for (uint32_t row = 0; row < height; ++row) {
        const int y = static_cast<int>(height - 1 - row);  // bottom row first
        std::vector<uint8_t> line(stride, 0);
        for (uint32_t x = 0; x < width; ++x) {
            if (indexed(shape.bitsPerPixel)) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // For example, 2 bits at x 1 gives bit 2 and shift 8 - 2 - 2 = 4.
                const int shift = 8 - bpp - static_cast<int>(bit % 8);  // leftmost pixel in the high bits
                line[bit / 8] |= static_cast<uint8_t>(pixel(static_cast<int>(x), y) << shift);
            } else {
                // Pixels that are not indexed ignore the pixel function and take the bytes x + y +
                // k.
                for (int k = 0; k < bpp / 8; ++k)
                    line[x * (bpp / 8) + k] = static_cast<uint8_t>(x + y + k);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace testsupport
