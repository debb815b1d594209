// PCX pictures: the 128-byte header, the run-length pixel data and the
// 256-colour palette at the end of the file, read in that order from one
// stream; the readers never seek. Decoded in full: one plane of 8 bits per
// pixel. Two things a caller must know:
//
// - Scan lines are bytesPerLine bytes long, which may exceed the width
//   (xEnd - xStart + 1; many writers round it up to even), so rows lie
//   bytesPerLine apart in the decoded data, and a block of
//   (xEnd + 1) * (yEnd + 1) bytes then ends before the last rows are whole.
//   To decode every row, pass readImagePcxData a copy of the header with
//   xEnd = bytesPerLine - 1 and yEnd = yEnd - yStart.
// - The 256 colours are the last 769 bytes of the file (the marker 12, then
//   768 bytes). The data ends right before them only when it was decoded
//   whole; seek there first: fseek(stream, -769, SEEK_END).
//
//     nurv::paletteEntry ega[16];
//     nurv::pcxHeader h{};
//     h.egaPalette = ega;
//     if (nurv::readImagePcxHeader(f, &h) == 0) {
//         free(h.reserved2);
//         nurv::pcxHeader lines = h;
//         lines.xEnd = h.bytesPerLine - 1;
//         lines.yEnd = h.yEnd - h.yStart;
//         uint8_t* pixels = nurv::readImagePcxData(f, &lines);  // (x, y) at x + y * bytesPerLine
//         fseek(f, -769, SEEK_END);
//         nurv::paletteEntry* pal = nurv::readImagePcxVgaPalette(f);
//         ...
//         free(pixels);
//         free(pal);
//     }
//
// Blocks returned come from malloc; the caller frees them. The readers keep
// their working values in static storage: one stream at a time.
#pragma once

#include <cstdint>
#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

// The 128-byte header, filled by readImagePcxHeader; the caller owns the
// record. The picture is xEnd - xStart + 1 pixels wide and
// yEnd - yStart + 1 rows tall.
struct pcxHeader {
    uint8_t type;                   // manufacturer: 10
    uint8_t version;                // 0..5
    uint8_t compression;            // 1: run-length
    uint8_t bitsPerPixel;           // in one plane: 1, 2, 4 or 8
    uint16_t xStart;                // left column of the picture
    uint16_t yStart;                // top row
    uint16_t xEnd;                  // right column, inclusive
    uint16_t yEnd;                  // bottom row, inclusive
    uint16_t horizontalResolution;  // as stated
    uint16_t verticalResolution;    // as stated
    uint8_t reserved;               // 0
    uint8_t planes;                 // colour planes
    uint16_t bytesPerLine;          // of one plane's scan line: the row stride
    uint16_t paletteType;           // as stated
    uint16_t horizontalScreenSize;  // as stated
    uint16_t verticalScreenSize;    // as stated
    uint8_t* reserved2;         // the header's last 54 bytes; the caller frees it
    paletteEntry* egaPalette;   // 16 entries, provided by the caller
    paletteEntry* vgaPalette;   // set by no reader
};

// Reads the header into *p, checking each field as it comes. Result: 0 when
// accepted, the stream at offset 128 (the data) and p->reserved2 a new
// 54-byte block (malloc; free it); -1 manufacturer not 10, -2 version above
// 5, -3 encoding not 1, -4 bits per pixel not 1, 2, 4 or 8, -6 reserved
// byte not 0, -7 no memory for reserved2. On a refusal the members stay
// untouched and nothing is allocated. The 16 header colours go to
// p->egaPalette when the caller has set it (they are stored before the
// checks of -6 and -7); otherwise they are passed over.
int8_t readImagePcxHeader(FILE* stream, pcxHeader* p);

// Decodes the run-length data into a new block (malloc; free it) of
// (p->xEnd + 1) * (p->yEnd + 1) bytes, the decoded bytes in file order (rows
// bytesPerLine apart: see the top of this file); only xEnd and yEnd are
// read. Runs may cross scan lines; the part of a run past the block is
// dropped, and the stream stays behind the last packet used. Null: no
// memory, more than 67,108,864 bytes (refused before allocating), or a file
// that ends before the block is full.
uint8_t* readImagePcxData(FILE* stream, pcxHeader* p);

// Reads the marker byte 12 and the 256 colours behind it (8-bit red, green,
// blue) into a new array (malloc; free it). Null: another marker (the byte
// stays consumed), no memory, or fewer than 768 colour bytes in the file.
// The stream must stand at the marker: the last 769 bytes of the file.
paletteEntry* readImagePcxVgaPalette(FILE* stream);

}  // namespace nurv
