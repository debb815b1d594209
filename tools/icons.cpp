// Makes the game's icons from its own tile sheet: the factory, tile (0, 9),
// enlarged by whole pixels so that every sheet pixel stays a sharp square.
//
//   icons TILE.BMP OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/velmoran-N.png for N = 16, 32, 48, 64, 128 and 256
// (the sizes of the desktop's icon theme) and 192 and 512 (the sizes a web
// app installs with; web/icons keeps copies), OUTPUT_FOLDER/velmoran.ico,
// the PNGs up to 256 pixels as one Windows icon (the program's icon in Explorer
// and the Start menu), and OUTPUT_FOLDER/velmoran_icon.h, the 64-pixel
// picture as the window icon the program hands to its window.
// Exit status: 0 when every file is written, 1 otherwise, 2 for a wrong
// command line.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "NURV/FILE/BMP.h"

namespace {

constexpr int TILE = 16;
constexpr int FACTORY_COLUMN = 0;
constexpr int FACTORY_ROW = 9;
constexpr int SIZES[] = {16, 32, 48, 64, 128, 192, 256, 512};
constexpr int WINDOW_ICON_SIZE = 64;

// The factory tile's 16 x 16 colours, 0xRRGGBB, row by row.
using Tile = std::vector<uint32_t>;

// Reads the sheet through the library, as the game does; an empty string
// when it worked, otherwise why not.
std::string readFactory(const char* path, Tile* tile) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return "cannot open";
    nurv::bmpHeader header{};
    std::string problem;
    nurv::paletteEntry* palette = nullptr;
    uint8_t* pixels = nullptr;
    if (nurv::readImageBitmapHeader(file, &header) != 0) {
        problem = "not a BMP the library reads";
    } else if (!(palette = nurv::readImageBitmapPalette(file, &header))) {
        problem = "colour table unreadable";
    } else if (!(pixels = nurv::readImageBitmapData(file, &header))) {
        problem = "pixels unreadable";
    } else {
        const int64_t tall = header.tall < 0 ? -int64_t{header.tall} : header.tall;
        if (header.wide < TILE * (FACTORY_COLUMN + 1) || tall < TILE * (FACTORY_ROW + 1)) {
            problem = "too small to hold tile (0, 9)";
        } else {
            tile->clear();
            for (int y = 0; y < TILE; ++y) {
                for (int x = 0; x < TILE; ++x) {
                    const size_t at = size_t(TILE * FACTORY_ROW + y) * size_t(header.wide) +
                                      size_t(TILE * FACTORY_COLUMN + x);
                    const uint8_t index = pixels[at];
                    const nurv::paletteEntry colour =
                        index < header.paletteEntries ? palette[index] : nurv::paletteEntry{0, 0, 0};
                    tile->push_back(uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue);
                }
            }
        }
    }
    std::free(pixels);
    std::free(palette);
    std::fclose(file);
    return problem;
}

// Pixel (x, y) of the tile enlarged to size x size.
uint32_t enlarged(const Tile& tile, int size, int x, int y) {
    return tile[size_t(y * TILE / size) * TILE + size_t(x * TILE / size)];
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGB PNG of the tile at size x size; empty when zlib fails.
std::vector<uint8_t> png(const Tile& tile, int size) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);  // filter: none
        for (int x = 0; x < size; ++x) {
            const uint32_t colour = enlarged(tile, size, x, y);
            rows.insert(rows.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
        }
    }
    std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    put32(header, uint32_t(size));
    put32(header, uint32_t(size));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

void put16le(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(), {uint8_t(value), uint8_t(value >> 8)});
}

void put32le(std::vector<uint8_t>& out, uint32_t value) {
    put16le(out, value & 0xFFFF);
    put16le(out, value >> 16);
}

// A Windows icon file holding the PNGs given, one entry each, smallest
// first: the directory (type 1, the count), one 16-byte record per picture
// (its size, 0 for 256; one plane of 24 bits; its length and place), then
// the pictures themselves.
std::vector<uint8_t> ico(const std::vector<std::pair<int, std::vector<uint8_t>>>& pictures) {
    constexpr uint32_t DIRECTORY = 6;
    constexpr uint32_t RECORD = 16;
    std::vector<uint8_t> out;
    put16le(out, 0);
    put16le(out, 1);
    put16le(out, uint32_t(pictures.size()));
    uint32_t offset = DIRECTORY + RECORD * uint32_t(pictures.size());
    for (const auto& [size, bytes] : pictures) {
        const uint8_t side = size >= 256 ? 0 : uint8_t(size);
        out.insert(out.end(), {side, side, 0, 0});  // no colour table, reserved
        put16le(out, 1);
        put16le(out, 24);
        put32le(out, uint32_t(bytes.size()));
        put32le(out, offset);
        offset += uint32_t(bytes.size());
    }
    for (const auto& picture : pictures) out.insert(out.end(), picture.second.begin(), picture.second.end());
    return out;
}

bool write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string windowIconSource(const Tile& tile) {
    std::string text =
        "// Made by tools/icons from DATA/TILE.BMP: the factory tile as the window icon.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        "constexpr int VELMORAN_ICON_SIZE = " + std::to_string(WINDOW_ICON_SIZE) + ";\n"
        "constexpr uint32_t VELMORAN_ICON[VELMORAN_ICON_SIZE * VELMORAN_ICON_SIZE] = {\n";
    char number[16];
    for (int i = 0; i < WINDOW_ICON_SIZE * WINDOW_ICON_SIZE; ++i) {
        const uint32_t colour = enlarged(tile, WINDOW_ICON_SIZE, i % WINDOW_ICON_SIZE, i / WINDOW_ICON_SIZE);
        std::snprintf(number, sizeof number, "%s0x%08X,", i % 8 == 0 ? "    " : " ", 0xFF000000u | colour);
        text += number;
        if (i % 8 == 7) text += "\n";
    }
    return text + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icons TILE.BMP OUTPUT_FOLDER\n");
        return 2;
    }
    Tile tile;
    const std::string problem = readFactory(argv[1], &tile);
    if (!problem.empty()) {
        std::fprintf(stderr, "icons: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    const std::string folder = argv[2];
    std::vector<std::pair<int, std::vector<uint8_t>>> pictures;
    for (int size : SIZES) {
        const std::vector<uint8_t> bytes = png(tile, size);
        const std::string path = folder + "/velmoran-" + std::to_string(size) + ".png";
        if (bytes.empty() || !write(path, std::string(bytes.begin(), bytes.end()))) {
            std::fprintf(stderr, "icons: cannot write %s\n", path.c_str());
            return 1;
        }
        // A Windows icon's entries go up to 256 pixels.
        if (size <= 256) pictures.emplace_back(size, bytes);
    }
    const std::vector<uint8_t> icon = ico(pictures);
    const std::string icoPath = folder + "/velmoran.ico";
    if (!write(icoPath, std::string(icon.begin(), icon.end()))) {
        std::fprintf(stderr, "icons: cannot write %s\n", icoPath.c_str());
        return 1;
    }
    const std::string header = folder + "/velmoran_icon.h";
    if (!write(header, windowIconSource(tile))) {
        std::fprintf(stderr, "icons: cannot write %s\n", header.c_str());
        return 1;
    }
    return 0;
}
