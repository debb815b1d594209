// BMP pictures: the header reader, the colour table reader and the pixel
// reader. Each call starts exactly where the previous one stopped; nothing
// here seeks, so the stream may be a pipe or a block of memory.
#include "NURV/FILE/BMP.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nurv {

static_assert(sizeof(paletteEntry) == 3, "a colour table is packed RGB triples");

namespace {

// The header reader's working values, static on purpose (NOTES.md); every
// call sets each one it judges, so no value of an earlier file leaks into a
// later one.
uint32_t headerSize, wide, tall, planes, bitsPerPixel, compression, sizeOfImage;
uint32_t xPixelsPerMeter, yPixelsPerMeter, numberOfColors, importantColors;
uint32_t sizeOfFile, reserved, offset;
uint32_t mask[4];

// Largest picture the pixel reader allocates for (64 Mi pixels): generous
// for any real picture, small enough that a forged header cannot ask for
// gigabytes.
constexpr uint64_t maxPixels = 67108864;

// A little-endian field of `size` bytes (at most 4). Bytes the file no longer
// holds count as 0, so a header cut short is judged on zeros rather than on
// whatever an earlier file left behind.
uint32_t readField(FILE* stream, size_t size) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    size_t got = fread(bytes, 1, size, stream);
    static_cast<void>(got);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// The fields the 40-byte header and the longer ones share.
void readLongFields(FILE* stream) {
    wide = readField(stream, 4);
    tall = readField(stream, 4);
    planes = readField(stream, 2);
    bitsPerPixel = readField(stream, 2);
    compression = readField(stream, 4);
    sizeOfImage = readField(stream, 4);
    xPixelsPerMeter = readField(stream, 4);
    yPixelsPerMeter = readField(stream, 4);
    numberOfColors = readField(stream, 4);
    importantColors = readField(stream, 4);
}

}  // namespace

int8_t readImageBitmapHeader(FILE* stream, bmpHeader* e) {
    static const char signatures[6][2] = {{'B', 'M'}, {'B', 'A'}, {'I', 'C'},
                                          {'P', 'T'}, {'C', 'I'}, {'C', 'P'}};
    if (!stream) return -1;

    uint8_t signature[2] = {0, 0};
    size_t got = fread(signature, 1, 2, stream);
    static_cast<void>(got);
    e->type[0] = signature[0];
    e->type[1] = signature[1];
    bool known = false;
    for (const auto& s : signatures) {
        if (signature[0] == uint8_t(s[0]) && signature[1] == uint8_t(s[1])) {
            known = true;
            break;
        }
    }
    if (!known) return -1;

    sizeOfFile = readField(stream, 4);
    reserved = readField(stream, 4);
    offset = readField(stream, 4);
    headerSize = readField(stream, 4);
    e->sizeOfFile = sizeOfFile;
    e->reserved = reserved;
    e->offset = offset;
    e->headerSize = headerSize;

    if (headerSize == 40) {
        readLongFields(stream);
    } else if (headerSize == 12) {
        // The OS/2 header has 16-bit sizes and none of the later fields.
        wide = readField(stream, 2);
        tall = readField(stream, 2);
        planes = readField(stream, 2);
        bitsPerPixel = readField(stream, 2);
        compression = 0;
        sizeOfImage = 0;
        xPixelsPerMeter = 0;
        yPixelsPerMeter = 0;
        numberOfColors = 0;
        importantColors = 0;
    } else if (headerSize < 56 || headerSize > 64) {
        return -2;
    } else {
        readLongFields(stream);
        for (uint32_t& m : mask) m = readField(stream, 4);
        std::memcpy(e->mask, mask, sizeof mask);
        // Bytes beyond the four masks belong to the header, not to the
        // colour table that follows it.
        if (headerSize > 56) fskip(stream, headerSize - 57);
    }

    e->planes = uint16_t(planes);
    e->bitsPerPixel = uint16_t(bitsPerPixel);
    e->compression = compression;
    e->sizeOfImage = sizeOfImage;
    e->xPixelsPerMeter = xPixelsPerMeter;
    e->yPixelsPerMeter = yPixelsPerMeter;
    e->numberOfColors = numberOfColors;
    e->importantColors = importantColors;

    switch (bitsPerPixel) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
        default: return -3;
    }

    e->wide = int32_t(wide);
    e->tall = int32_t(tall);

    if (planes != 1 || numberOfColors > 256) return -4;
    return 0;
}

paletteEntry* readImageBitmapPalette(FILE* stream, bmpHeader* b) {
    const uint16_t bits = b->bitsPerPixel;
    if (bits != 8 && bits != 4 && bits != 2 && bits != 1) return nullptr;

    // The stated colour count plays no part: the file holds the full table.
    b->paletteEntries = uint16_t(1u << bits);
    const size_t entries = b->paletteEntries;
    paletteEntry* table = static_cast<paletteEntry*>(std::malloc(entries * 3));
    if (!table) return nullptr;

    // Blue, green, red, and for the Windows headers one unused byte.
    const size_t entryBytes = b->headerSize >= 40 ? 4 : 3;
    uint8_t raw[256 * 4];
    if (fread(raw, entryBytes, entries, stream) != entries) {
        std::free(table);
        return nullptr;
    }
    for (size_t k = 0; k < entries; k++) {
        const uint8_t* entry = raw + k * entryBytes;
        table[k].blue = entry[0];
        table[k].green = entry[1];
        table[k].red = entry[2];
    }
    return table;
}

uint8_t* readImageBitmapData(FILE* stream, bmpHeader* b) {
    static uint32_t i, i2;
    static uint16_t hold;

    if (b->tall == 0 || b->wide == 0) return nullptr;
    if (b->wide < 0) return nullptr;

    // A negative height marks a picture stored top row first.
    const bool topDown = b->tall < 0;
    const uint32_t rows = topDown ? 0u - uint32_t(b->tall) : uint32_t(b->tall);
    const uint32_t columns = uint32_t(b->wide);
    const uint64_t pixels = uint64_t(columns) * rows;
    if (pixels > maxPixels) return nullptr;

    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(pixels)));
    if (!block) return nullptr;
    if (b->compression != 0) {
        std::free(block);
        return nullptr;
    }
    const uint32_t bits = b->bitsPerPixel;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
        std::free(block);
        return nullptr;
    }

    const uint32_t rowBytes = uint32_t((uint64_t(columns) * bits + 7) / 8);
    if (bits == 8 && rowBytes % 4 == 0) {
        // Rows without filler lie back to back in the file exactly as in the
        // block, only in the opposite order for a bottom-up picture: one read
        // for the whole picture, then the rows turned over in place.
        if (fread(block, 1, size_t(pixels), stream) != size_t(pixels)) {
            std::free(block);
            return nullptr;
        }
        for (i = 0; !topDown && i < rows / 2; i++) {
            uint8_t* upper = block + size_t(i) * columns;
            std::swap_ranges(upper, upper + columns, block + size_t(rows - 1 - i) * columns);
        }
        return block;
    }
    for (i = 1; i <= rows; i++) {
        uint8_t* row = block + size_t(topDown ? i - 1 : rows - i) * columns;
        // The packed bytes land at the front of the row and are spread out
        // from the right end: pixel x comes from byte x * bits / 8, which is
        // never to the right of x, so every byte is read before the pixels
        // overwrite it.
        if (fread(row, 1, rowBytes, stream) != rowBytes) {
            std::free(block);
            return nullptr;
        }
        switch (bits) {
            case 4:
                for (i2 = columns; i2-- > 0;) {
                    hold = row[i2 >> 1];
                    row[i2] = (i2 & 1) ? hold & 0x0F : hold >> 4;
                }
                break;
            case 2:
                for (i2 = columns; i2-- > 0;) {
                    hold = row[i2 >> 2];
                    row[i2] = (hold >> (6 - 2 * (i2 & 3))) & 0x03;
                }
                break;
            case 1:
                for (i2 = columns; i2-- > 0;) {
                    hold = row[i2 >> 3];
                    row[i2] = (hold >> (7 - (i2 & 7))) & 0x01;
                }
                break;
            default:
                break;
        }
        // Rows are padded to 4 bytes; fskip drops one byte more than told.
        // The very last row's filler is not required: its pixels are all
        // there, so a file that omits it is still whole.
        if (rowBytes % 4 != 0) fskip(stream, 3 - rowBytes % 4);
    }
    return block;
}

}  // namespace nurv
