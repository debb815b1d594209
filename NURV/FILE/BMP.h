// BMP pictures: header, colour table and pixels, read in that order from one
// stream with no seeking. Blocks returned come from malloc; free them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

struct bmpHeader {
    uint8_t type[3];
    uint32_t sizeOfFile;
    uint32_t reserved;
    uint32_t offset;
    uint32_t headerSize;
    int32_t wide;
    int32_t tall;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t sizeOfImage;
    uint32_t xPixelsPerMeter;
    uint32_t yPixelsPerMeter;
    uint32_t numberOfColors;
    uint32_t importantColors;
    uint32_t mask[4];
    uint16_t paletteEntries;
    paletteEntry* palette;
};

// 0 when accepted; -1 null stream or unknown signature, -2 header size,
// -3 bits per pixel, -4 planes or colour count.
int8_t readImageBitmapHeader(FILE* stream, bmpHeader* e);

// 2^bitsPerPixel colours (1, 2, 4 or 8 bits), or null; null also when the
// file ends inside the table.
paletteEntry* readImageBitmapPalette(FILE* stream, bmpHeader* b);

// wide * |tall| palette indices, top row first, or null: a negative tall is
// a picture stored top-down; a negative wide, more than 67,108,864 pixels
// (refused before allocating) or a file that ends before the last pixel
// give null.
uint8_t* readImageBitmapData(FILE* stream, bmpHeader* b);

}  // namespace nurv
