#include "support/game_sheet.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "support/bmp_file.h"
#include "support/support.h"

namespace gametest {

namespace {

// Palette entry k is (k, 255 - k, k / 2).
std::array<uint8_t, 3> sheetColour(int k) {
    return {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k / 2)};
}

std::vector<unsigned char> bmp(int width, int height, int bits, const testsupport::BmpPixel& pixel) {
    testsupport::BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.bitsPerPixel = static_cast<uint16_t>(bits);
    return testsupport::bmpBytes(shape, pixel, sheetColour);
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
