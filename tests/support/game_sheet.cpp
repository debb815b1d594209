#include "support/game_sheet.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/support.h"

namespace gametest {

namespace {

void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<unsigned char> bmp(int width, int height, int bits, uint8_t (*pixel)(int x, int y)) {
    const uint32_t colours = 1u << bits;
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + colours * 4;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + rowBytes * height);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);
    put32(out, rowBytes * height);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (uint32_t k = 0; k < colours; ++k) {
        out.push_back(static_cast<unsigned char>(k / 2));        // blue
        out.push_back(static_cast<unsigned char>(255 - k));      // green
        out.push_back(static_cast<unsigned char>(k));            // red
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        std::vector<unsigned char> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            uint32_t bit = static_cast<uint32_t>(x * bits);
            row[bit / 8] |= static_cast<unsigned char>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

uint8_t tileColour(int column, int row) {
    // Clear of 0 (see-through in the cursor), 2, 4, 6 and 15.
    return static_cast<uint8_t>(32 + 16 * row + column);
}

std::vector<unsigned char> sheetBmp() {
    return bmp(256, 160, 8, [](int x, int y) { return tileColour(x / 16, y / 16); });
}

std::vector<unsigned char> plainBmp(int width, int height, int bits) {
    return bmp(width, height, bits, [](int, int) { return uint8_t(1); });
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Folders made for a test program go when it ends.
struct Folders {
    std::vector<std::string> made;
    ~Folders() {
        std::error_code ignored;
        for (const std::string& dir : made) std::filesystem::remove_all(dir, ignored);
    }
} folders;

}  // namespace

std::string tempFolder() {
    std::string dir = testsupport::makeTempDir();
    folders.made.push_back(dir);
    return dir;
}

std::string folderWithSheet(const std::vector<unsigned char>& bytes) {
    std::string dir = tempFolder();
    mkdir((dir + "/DATA").c_str(), 0755);
    writeBytes(dir + "/DATA/TILE.BMP", bytes);
    return dir;
}

}  // namespace gametest
