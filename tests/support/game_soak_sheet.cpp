/*
 * Builds the soak tests' sheets with the same colour and pixel formulas as the game tests' sheets.
 * SheetDir ties a temporary sheet folder and the process's working directory to one object's
 * lifetime.
 */
#include "support/game_soak_sheet.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/support.h"

namespace soak {

uint8_t sheetRed(int i) { return static_cast<uint8_t>(i); }
uint8_t sheetGreen(int i) { return static_cast<uint8_t>(255 - i); }
// The cast wraps: sheetBlue(10) is 381 − 256 = 125.
uint8_t sheetBlue(int i) { return static_cast<uint8_t>(i * 37 + 11); }

uint8_t sheetPixel(int x, int y, uint16_t bitsPerPixel) {
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 3 + (x >> 4) * 11 + (y >> 4) * 5);
    return static_cast<uint8_t>(bitsPerPixel >= 8 ? v & 0xFF : v & ((1u << bitsPerPixel) - 1));
}

std::vector<uint8_t> bmpBytes(const BmpShape& shape) {
    return testsupport::bmpBytes(
        shape, [&shape](int x, int y) { return sheetPixel(x, y, shape.bitsPerPixel); },
        [](int i) { return std::array<uint8_t, 3>{sheetRed(i), sheetGreen(i), sheetBlue(i)}; });
}

// An empty path from makeTempDir counts as failure. A write error shows in the stream's state
// after the write.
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

// path_ is declared before previous_, so the folder is made before the old directory is read. If
// either step throws, the directory never changes.
SheetDir::SheetDir(const std::vector<uint8_t>* bytes)
    : path_(makeSheetDir(bytes)), previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path_);
}

// The error_code overloads keep the destructor from throwing. The folder is still removed when the
// old directory cannot be re-entered.
SheetDir::~SheetDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> standardSheet() { return bmpBytes(BmpShape{}); }

}  // namespace soak
