// BMP pictures: header, colour table and pixels, read in that order from one
// stream with no seeking, each call starting exactly where the one before
// stopped (so the stream may be a pipe):
//
//     FILE* f = fopen("PICTURE.BMP", "rb");
//     nurv::bmpHeader h;
//     if (f && nurv::readImageBitmapHeader(f, &h) == 0) {
//         nurv::paletteEntry* pal = nurv::readImageBitmapPalette(f, &h);
//         uint8_t* pixels = pal ? nurv::readImageBitmapData(f, &h) : nullptr;
//         ...  // pixel (x, y) is pixels[x + y * h.wide]; h.paletteEntries colours
//         free(pixels);
//         free(pal);
//     }
//
// Decoded: uncompressed pictures of 1, 2, 4 or 8 bits per pixel whose
// colour table is full (2, 4, 16 or 256 entries) and whose pixels follow it
// directly; the header's `offset` and colour count are not consulted.
// ImageMagick writes such a file with
//     convert in.png -type Palette -compress none BMP3:out.bmp
// (without -type Palette it writes 24 bits per pixel, without -compress none
// it may compress the pixels, without BMP3: it writes a 124-byte header:
// each is refused).
// Blocks returned come from malloc; the caller frees them. The readers keep
// their working values in static storage: one stream at a time.
#pragma once

#include <cstdint>
#include <cstdio>

#include "NURV/NURV.h"

namespace nurv {

// The header as the file states it, filled by the readers; the caller owns
// the record.
struct bmpHeader {
    uint8_t type[3];           // the two signature characters; [2] is never written
    uint32_t sizeOfFile;       // as stated
    uint32_t reserved;
    uint32_t offset;           // of the pixels, as stated; not consulted
    uint32_t headerSize;       // of the info header: 12, 40, or 56 to 64
    int32_t wide;              // width in pixels: the pixel block's row stride
    int32_t tall;              // height; negative for a picture stored top-down
    uint16_t planes;           // 1
    uint16_t bitsPerPixel;     // 1, 2, 4, 8, 16, 24 or 32
    uint32_t compression;      // 0: none (the only kind decoded)
    uint32_t sizeOfImage;      // as stated
    uint32_t xPixelsPerMeter;  // as stated
    uint32_t yPixelsPerMeter;  // as stated
    uint32_t numberOfColors;   // colours used, as stated (0..256); not consulted
    uint32_t importantColors;  // as stated
    uint32_t mask[4];          // the bit masks of a 56- to 64-byte header only
    uint16_t paletteEntries;   // colours readImageBitmapPalette read: 2, 4, 16, 256
    paletteEntry* palette;     // written by no reader
};

// Reads the 14-byte file header and the info header into *e and leaves the
// stream directly behind them (at the colour table). Result: 0 when
// accepted; -1 a null stream (nothing read) or a signature other than "BM",
// "BA", "IC", "PT", "CI", "CP"; -2 an info header size other than 12, 40 or
// 56 to 64 (the 108- and 124-byte headers of most current tools included:
// save as BMP3); -3 bits per pixel other than 1, 2, 4, 8, 16, 24, 32; -4
// planes other than 1 or more than 256 colours. A refusal has written type
// (-1), then up to headerSize (-2), then planes to importantColors and mask
// (-3), then every member a success writes (-4). A 12-byte header has 16-bit
// sizes and sets compression to importantColors to 0; mask is written for a
// 56- to 64-byte header only. Bytes missing at the end of the file read as 0
// and are judged as such. Accepts more than the other two readers decode.
int8_t readImageBitmapHeader(FILE* stream, bmpHeader* e);

// Reads the colour table that follows the header: 2^bitsPerPixel entries
// (blue, green, red and an unused byte each; 3 bytes for a 12-byte header),
// whatever numberOfColors says, and sets b->paletteEntries to their count.
// Returns them as a new array of 8-bit red, green, blue (malloc; free it),
// or null: bitsPerPixel not 1, 2, 4 or 8 (nothing read), no memory, or a
// file that ends inside the table.
paletteEntry* readImageBitmapPalette(FILE* stream, bmpHeader* b);

// Reads the pixels that follow the colour table: a new block (malloc; free
// it) of wide * |tall| palette indices, one byte per pixel whatever the bits
// per pixel, top row first: pixel (x, y) is block[x + y * wide]. Rows stored
// bottom-up (tall > 0) or top-down (tall < 0) come out the same way. Null,
// with nothing left allocated: wide or tall 0, wide negative, more than
// 67,108,864 pixels (refused before allocating), compression other than 0,
// bits per pixel other than 1, 2, 4 or 8, or a file that ends before the
// last pixel. The rows' filler to 4 bytes is skipped with fskip.
uint8_t* readImageBitmapData(FILE* stream, bmpHeader* b);

}  // namespace nurv
