// PCX pictures: the 128-byte header, the run-length pixel data and the
// 256-colour palette at the end of the file, read in that order from one
// stream with no seeking. Blocks returned come from malloc; free them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

struct pcxHeader {
    uint8_t type;
    uint8_t version;
    uint8_t compression;
    uint8_t bitsPerPixel;
    uint16_t xStart;
    uint16_t yStart;
    uint16_t xEnd;
    uint16_t yEnd;
    uint16_t horizontalResolution;
    uint16_t verticalResolution;
    uint8_t reserved;
    uint8_t planes;
    uint16_t bytesPerLine;
    uint16_t paletteType;
    uint16_t horizontalScreenSize;
    uint16_t verticalScreenSize;
    uint8_t* reserved2;         // the header's last 54 bytes; the caller frees it
    paletteEntry* egaPalette;   // 16 entries, provided by the caller
    paletteEntry* vgaPalette;   // set by no reader
};

// 0 when accepted (stream at offset 128); -1 manufacturer is not 10,
// -2 version above 5, -3 encoding is not 1, -4 bits per pixel is not
// 1, 2, 4 or 8, -6 reserved byte is not 0, -7 no memory for reserved2.
// The 16 header colours go to p->egaPalette when it is set.
int8_t readImagePcxHeader(FILE* stream, pcxHeader* p);

// (xEnd + 1) * (yEnd + 1) decoded bytes, or null: no memory, more than
// 67,108,864 bytes (refused before allocating), or a file that ends before
// the block is full. The stream stays behind the last packet used.
uint8_t* readImagePcxData(FILE* stream, pcxHeader* p);

// 256 colours behind the marker byte 12, or null: another marker (the byte
// stays consumed), no memory, or fewer than 768 colour bytes in the file.
paletteEntry* readImagePcxVgaPalette(FILE* stream);

}  // namespace nurv
