#include "support/game_soak_sheet.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/support.h"

namespace soak {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool indexed(uint16_t bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

size_t paletteEntryCount(const BmpSpec& spec) {
    return indexed(spec.bitsPerPixel) ? size_t{1} << spec.bitsPerPixel : 0;
}

size_t paletteEntrySize(const BmpSpec& spec) { return spec.headerSize == 12 ? 3 : 4; }

}  // namespace

uint8_t sheetRed(int i) { return static_cast<uint8_t>(i); }
uint8_t sheetGreen(int i) { return static_cast<uint8_t>(255 - i); }
uint8_t sheetBlue(int i) { return static_cast<uint8_t>(i * 37 + 11); }

uint8_t sheetPixel(int x, int y, uint16_t bitsPerPixel) {
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 3 + (x >> 4) * 11 + (y >> 4) * 5);
    return static_cast<uint8_t>(bitsPerPixel >= 8 ? v & 0xFF : v & ((1u << bitsPerPixel) - 1));
}

size_t paletteOffset(const BmpSpec& spec) { return 14 + spec.headerSize; }

size_t pixelOffset(const BmpSpec& spec) {
    return paletteOffset(spec) + paletteEntryCount(spec) * paletteEntrySize(spec);
}

std::vector<uint8_t> bmpBytes(const BmpSpec& spec) {
    std::vector<uint8_t> out;
    const uint32_t width = static_cast<uint32_t>(spec.width);
    const uint32_t height = static_cast<uint32_t>(spec.height);
    const size_t rowBytes = (static_cast<size_t>(width) * spec.bitsPerPixel + 7) / 8;
    const size_t stride = (rowBytes + 3) / 4 * 4;
    // Absurd sizes are written with their header only: the pixels would not
    // fit in memory, and the reader must refuse them before reading any.
    const bool writePixels = static_cast<uint64_t>(stride) * height <= (64u << 20);
    const size_t total = pixelOffset(spec) + (writePixels ? stride * height : 0);

    out.push_back(static_cast<uint8_t>(spec.signature[0]));
    out.push_back(static_cast<uint8_t>(spec.signature[1]));
    put32(out, static_cast<uint32_t>(total));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixelOffset(spec)));
    put32(out, spec.headerSize);
    if (spec.headerSize == 12) {
        put16(out, width & 0xFFFF);
        put16(out, height & 0xFFFF);
        put16(out, spec.planes);
        put16(out, spec.bitsPerPixel);
    } else {
        put32(out, width);
        put32(out, height);
        put16(out, spec.planes);
        put16(out, spec.bitsPerPixel);
        put32(out, spec.compression);
        put32(out, writePixels ? static_cast<uint32_t>(stride * height) : 0);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, spec.colorsUsed);
        put32(out, 0);
        out.resize(paletteOffset(spec), 0);
    }

    for (size_t i = 0; i < paletteEntryCount(spec); ++i) {
        out.push_back(sheetBlue(static_cast<int>(i)));
        out.push_back(sheetGreen(static_cast<int>(i)));
        out.push_back(sheetRed(static_cast<int>(i)));
        if (paletteEntrySize(spec) == 4) out.push_back(0);
    }

    if (!writePixels) return out;
    const int bpp = spec.bitsPerPixel;
    for (uint32_t row = 0; row < height; ++row) {
        const int y = static_cast<int>(height - 1 - row);  // bottom row first
        std::vector<uint8_t> line(stride, 0);
        for (uint32_t x = 0; x < width; ++x) {
            if (indexed(spec.bitsPerPixel)) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                const int shift = 8 - bpp - static_cast<int>(bit % 8);  // leftmost pixel in the high bits
                line[bit / 8] |= static_cast<uint8_t>(sheetPixel(static_cast<int>(x), y, spec.bitsPerPixel) << shift);
            } else {
                for (int k = 0; k < bpp / 8; ++k)
                    line[x * (bpp / 8) + k] = static_cast<uint8_t>(x + y + k);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::string makeSheetDir(const std::vector<uint8_t>* bytes) {
    const std::string dir = testsupport::makeTempDir();
    if (dir.empty()) throw std::runtime_error("cannot create a temporary directory");
    if (bytes) {
        std::filesystem::create_directory(dir + "/DATA");
        std::ofstream file(dir + "/DATA/TILE.BMP", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!file) throw std::runtime_error("cannot write the tile sheet");
    }
    return dir;
}

SheetDir::SheetDir(const std::vector<uint8_t>* bytes)
    : path_(makeSheetDir(bytes)), previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path_);
}

SheetDir::~SheetDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> standardSheet() { return bmpBytes(BmpSpec{}); }

}  // namespace soak
