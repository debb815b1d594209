// showpic PICTURE: shows a BMP or PCX picture in its own colours in mode
// 13h, at the top left and cut to 320 x 200, until a key is pressed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DOS/dos.h"
#include "NURV/FILE/BMP.h"
#include "NURV/FILE/PCX.h"
#include "NURV/NURV.h"
#include "front_end.h"

struct picture {
    uint8_t* pixels;               // one palette index a pixel
    uint32_t width, height, stride;  // stride: bytes from one row to the next
    nurv::paletteEntry* palette;
    uint16_t colours;
};

// Header, colour table, pixels: in this order, from one stream.
static bool readBmp(FILE* file, picture* p) {
    nurv::bmpHeader header;
    if (nurv::readImageBitmapHeader(file, &header) != 0) return false;
    p->palette = nurv::readImageBitmapPalette(file, &header);
    if (!p->palette) return false;
    p->colours = header.paletteEntries;
    p->pixels = nurv::readImageBitmapData(file, &header);
    p->width = p->stride = uint32_t(header.wide);
    p->height = uint32_t(header.tall < 0 ? -header.tall : header.tall);
    return p->pixels != nullptr;
}

static bool readPcx(FILE* file, picture* p) {
    nurv::paletteEntry headerColours[16];
    nurv::pcxHeader header{};
    header.egaPalette = headerColours;
    if (nurv::readImagePcxHeader(file, &header) != 0) return false;
    std::free(header.reserved2);
    if (header.bitsPerPixel != 8 || header.planes != 1) return false;
    if (header.xEnd < header.xStart || header.yEnd < header.yStart) return false;
    p->width = header.xEnd - header.xStart + 1u;
    p->height = header.yEnd - header.yStart + 1u;
    // Scan lines are bytesPerLine long, often more than the width: decode
    // whole lines, so every row is there, bytesPerLine apart.
    if (header.bytesPerLine < p->width) return false;
    p->stride = header.bytesPerLine;
    nurv::pcxHeader lines = header;
    lines.xEnd = uint16_t(header.bytesPerLine - 1);
    lines.yEnd = uint16_t(p->height - 1);
    p->pixels = nurv::readImagePcxData(file, &lines);
    // The 256 colours are the last 769 bytes of the file.
    if (!p->pixels || std::fseek(file, -769, SEEK_END) != 0) return false;
    p->palette = nurv::readImagePcxVgaPalette(file);
    p->colours = 256;
    return p->palette != nullptr;
}

int main(int argc, char** argv) {
    if (!example::powerOn(&argc, argv, "showpic")) return 2;
    if (argc != 2) {
        std::fprintf(stderr, "usage: showpic [--headless] PICTURE\n");
        example::powerOff();
        return 2;
    }
    FILE* file = std::fopen(argv[1], "rb");
    picture p{};
    bool read = false;
    if (file) {
        const int first = std::fgetc(file);  // a PCX file starts with 10
        std::rewind(file);
        read = first == 10 ? readPcx(file, &p) : readBmp(file, &p);
        std::fclose(file);
    }
    if (!read) {
        std::fprintf(stderr, "showpic: cannot read %s\n", argv[1]);
        std::free(p.pixels);
        std::free(p.palette);
        example::powerOff();
        return 1;
    }

    const uint8_t oldMode = nurv::setVideo(0x13);
    nurv::setPalette(p.palette, p.colours);
    // Nothing in NURV clips: the picture is cut to the screen here.
    for (uint32_t y = 0; y < p.height && y < 200; ++y)
        for (uint32_t x = 0; x < p.width && x < 320; ++x)
            nurv::plotPixel(uint16_t(x), uint16_t(y), p.pixels[x + y * p.stride]);
    try {
        dos::getch();
    } catch (const dos::QuitRequest&) {
        // The window was closed: leave the same way.
    }
    nurv::setVideo(oldMode);
    example::powerOff();
    std::free(p.pixels);
    std::free(p.palette);
    return 0;
}
