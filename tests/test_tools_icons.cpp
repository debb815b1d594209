// The icon maker: the web site's icons kept in web/icons are the pictures
// it makes from DATA/TILE.BMP (the site is built with emscripten, where the
// tool cannot run), every icon is the factory tile enlarged by whole
// pixels, and the Windows icon holds the PNGs it writes beside it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/support.h"

namespace {

const std::string SOURCE = VELMORAN_SOURCE_DIR;

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> header;  // IHDR's 13 bytes
    std::vector<uint8_t> rows;    // the inflated image data, filter bytes included
};

uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The picture in a PNG file; an empty one when it cannot be read.
Picture readPng(const std::string& path) {
    const std::vector<unsigned char> file = testsupport::readFile(path);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Picture picture;
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return {};
    std::vector<uint8_t> packed;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(file, at);
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        if (at + 12 + length > file.size()) return {};
        const auto data = file.begin() + long(at) + 8;
        if (type == "IHDR") picture.header.assign(data, data + length);
        if (type == "IDAT") packed.insert(packed.end(), data, data + length);
        at += 12 + length;
    }
    if (picture.header.size() != 13) return {};
    picture.width = bigEndian(picture.header, 0);
    picture.height = bigEndian(picture.header, 4);
    // 8-bit RGB: three bytes a pixel and a filter byte a row.
    uLongf size = uLongf(picture.height) * (1 + 3 * uLongf(picture.width));
    picture.rows.resize(size);
    if (uncompress(picture.rows.data(), &size, packed.data(), uLong(packed.size())) != Z_OK ||
        size != picture.rows.size())
        return {};
    return picture;
}

class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::makeTempDir();
        testsupport::ProgramOptions options;
        options.arguments = {SOURCE + "/DATA/TILE.BMP", folder};
        const testsupport::ProgramRun run = testsupport::runProgram(ICONS_PROGRAM, folder, options);
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string folder;
};

TEST_F(Icons, TheSiteKeepsWhatTheToolMakes) {
    for (int size : {32, 192, 512}) {
        SCOPED_TRACE(size);
        const std::string name = "/velmoran-" + std::to_string(size) + ".png";
        const Picture made = readPng(folder + name);
        const Picture kept = readPng(SOURCE + "/web/icons" + name);
        ASSERT_EQ(made.width, uint32_t(size));
        ASSERT_EQ(kept.width, uint32_t(size)) << "web/icons" << name << " is missing or not a PNG the tool writes";
        EXPECT_EQ(kept.header, made.header);
        EXPECT_TRUE(kept.rows == made.rows)
            << "web/icons" << name << " is out of date: run icons DATA/TILE.BMP and copy it there";
    }
}

// Each of the tile's 16 x 16 pixels is a square of size / 16 pixels of one
// colour, so the icon is as sharp as the tile at every size.
TEST_F(Icons, EveryIconIsTheTileEnlargedByWholePixels) {
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        SCOPED_TRACE(size);
        const Picture icon = readPng(folder + "/velmoran-" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.width, uint32_t(size));
        ASSERT_EQ(icon.height, uint32_t(size));
        const size_t stride = 1 + 3 * size_t(size);
        const int block = size / 16;
        std::vector<uint32_t> colours;
        for (int y = 0; y < size; ++y) {
            ASSERT_EQ(icon.rows[size_t(y) * stride], 0) << "row " << y << " unfiltered";
            for (int x = 0; x < size; ++x) {
                const uint8_t* pixel = &icon.rows[size_t(y) * stride + 1 + 3 * size_t(x)];
                const uint32_t colour = uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
                const uint8_t* corner = &icon.rows[size_t(y / block * block) * stride + 1 + 3 * size_t(x / block * block)];
                ASSERT_EQ(colour, uint32_t(corner[0]) << 16 | uint32_t(corner[1]) << 8 | corner[2])
                    << "pixel " << x << ", " << y;
                if (x % block == 0 && y % block == 0) colours.push_back(colour);
            }
        }
        ASSERT_EQ(colours.size(), 256u);
        EXPECT_GT(std::count_if(colours.begin(), colours.end(), [&](uint32_t c) { return c != colours[0]; }), 64)
            << "a picture, not a plain square";
    }
}

uint32_t le16(const std::vector<unsigned char>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
uint32_t le32(const std::vector<unsigned char>& bytes, size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

// Each entry names its own picture's size, length and place.
TEST_F(Icons, TheWindowsIconHoldsEveryPngInTurn) {
    const std::vector<unsigned char> ico = testsupport::readFile(folder + "/velmoran.ico");
    const int sizes[] = {16, 32, 48, 64, 128, 192, 256};  // those a Windows icon entry can name
    constexpr size_t COUNT = std::size(sizes);
    ASSERT_GE(ico.size(), 6 + 16 * COUNT);
    EXPECT_EQ(le16(ico, 0), 0u);      // reserved
    EXPECT_EQ(le16(ico, 2), 1u);      // an icon, not a cursor
    ASSERT_EQ(le16(ico, 4), COUNT);
    size_t next = 6 + 16 * COUNT;     // the pictures follow the records, in their order
    for (size_t i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(sizes[i]);
        const size_t record = 6 + 16 * i;
        EXPECT_EQ(ico[record], sizes[i] % 256);  // 256 is written as 0
        EXPECT_EQ(ico[record + 1], sizes[i] % 256);
        EXPECT_EQ(le16(ico, record + 4), 1u);    // planes
        const uint32_t length = le32(ico, record + 8);
        const uint32_t offset = le32(ico, record + 12);
        EXPECT_EQ(offset, next);
        const std::vector<unsigned char> png =
            testsupport::readFile(folder + "/velmoran-" + std::to_string(sizes[i]) + ".png");
        ASSERT_FALSE(png.empty());
        ASSERT_EQ(length, png.size());
        ASSERT_LE(size_t(offset) + length, ico.size());
        EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + offset)) << "not the PNG of that size";
        next = size_t(offset) + length;
    }
    EXPECT_EQ(next, ico.size()) << "bytes after the last picture";
}

}  // namespace
