// BMP pictures: the header reader, the colour table reader and the pixel
// reader. Each call starts exactly where the previous one stopped; nothing
// here seeks, so the stream may be a pipe or a block of memory.
#include "NURV/FILE/BMP.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "NURV/FILE/picture_ceiling.h"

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

// The pixel reader's row counter, static like the header reader's values.
uint32_t i;

// Rows pass through here on their way to the pixel block: large enough that
// one read fills it straight from the file, small enough to stay in the
// processor's cache while its rows are copied out.
uint8_t staging[64 * 1024];

// The pixels of `bytes` whole packed bytes, 8 / bits of them from each, the
// leftmost in the most significant bits. Plain loops, so that the compiler
// turns them into vector code.
template <uint32_t bits>
void spreadBytes(const uint8_t* __restrict packed, uint8_t* __restrict pixels, size_t bytes) {
    constexpr uint32_t perByte = 8 / bits;
    constexpr uint32_t valueBits = (1u << bits) - 1;
    for (size_t k = 0; k < bytes; k++) {
        for (uint32_t j = 0; j < perByte; j++) {
            pixels[k * perByte + j] = uint8_t((packed[k] >> (8 - bits * (j + 1))) & valueBits);
        }
    }
}

// `count` pixels of a row (or of a piece of a row that starts on a byte
// boundary) from its packed bytes. The bits of a last byte that no pixel
// uses are left alone.
void spreadRow(const uint8_t* __restrict packed, uint8_t* __restrict pixels, size_t count, uint32_t bits) {
    const size_t perByte = 8 / bits;
    const size_t whole = count / perByte;
    switch (bits) {
        case 8: std::memcpy(pixels, packed, count); return;
        case 4: spreadBytes<4>(packed, pixels, whole); break;
        case 2: spreadBytes<2>(packed, pixels, whole); break;
        default: spreadBytes<1>(packed, pixels, whole); break;
    }
    const uint32_t valueBits = (1u << bits) - 1;
    for (size_t j = 0; j < count % perByte; j++) {
        pixels[whole * perByte + j] = uint8_t((packed[whole] >> (8 - bits * (j + 1))) & valueBits);
    }
}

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

// The pixel block being filled and how the file lays its rows out.
struct PixelRows {
    uint8_t* block;    // columns x rows bytes, top row first
    uint32_t columns;
    uint32_t rows;
    bool topDown;      // the file's first row is the picture's top row
    uint32_t bits;     // per pixel: 1, 2, 4 or 8
    uint32_t rowBytes; // of a row's packed pixels in the file
    uint32_t filler;   // bytes behind each row's pixels, up to a multiple of 4
};

// Where the file's row k goes in the block.
uint8_t* blockRow(const PixelRows& p, uint32_t k) {
    return p.block + size_t(p.topDown ? k : p.rows - 1 - k) * p.columns;
}

// An 8-bit picture without filler lies in the file exactly as in the
// block, only with its rows in the opposite order when stored bottom-up: one
// read straight into the block, then a bottom-up picture's rows turned over
// in place. Taken for a bottom-up picture only when it is no larger than
// the staging buffer, so that the turn happens while the block is still in
// the processor's cache and touches no more pages than the staging would.
bool readBlockAtOnce(FILE* stream, const PixelRows& p) {
    const size_t size = size_t(p.columns) * p.rows;
    if (fread(p.block, 1, size, stream) != size) return false;
    for (i = 0; !p.topDown && i < p.rows / 2; i++) {
        uint8_t* upper = p.block + size_t(i) * p.columns;
        std::swap_ranges(upper, upper + p.columns, p.block + size_t(p.rows - 1 - i) * p.columns);
    }
    return true;
}

// Whole rows, filler included, a group at a time into the staging buffer,
// each row then copied or spread to its place in the block: the block is
// written once, in one pass, rows in place as they come, with no second
// pass to turn a bottom-up picture's rows over. A picture loaded once gets
// its block as fresh pages, and they come in as this code writes them; on
// some virtual machines pages the system's read filled cost as much again
// at their first touch by the program. The filler is consumed exactly as
// skipping it would. A read cut short consumes the rest of the file, as the
// row-by-row read would.
bool readRowGroups(FILE* stream, const PixelRows& p) {
    const size_t stride = size_t(p.rowBytes) + p.filler;
    const uint32_t group = uint32_t(sizeof staging / stride);
    for (i = 0; i < p.rows;) {
        const uint32_t count = std::min(group, p.rows - i);
        const size_t want = count * stride;
        const size_t need = i + count == p.rows ? want - p.filler : want;
        if (fread(staging, 1, want, stream) < need) return false;
        for (uint32_t k = 0; k < count; k++, i++) spreadRow(staging + k * stride, blockRow(p, i), p.columns, p.bits);
    }
    return true;
}

// Rows longer than the staging buffer: each in pieces, then its filler
// skipped with fskip. At these depths every byte starts a pixel, so each
// piece is spread on its own.
bool readLongRows(FILE* stream, const PixelRows& p) {
    const uint32_t perByte = 8 / p.bits;
    for (i = 0; i < p.rows; i++) {
        uint8_t* row = blockRow(p, i);
        for (uint32_t done = 0; done < p.rowBytes;) {
            const uint32_t piece = std::min<uint32_t>(sizeof staging, p.rowBytes - done);
            if (fread(staging, 1, piece, stream) != piece) return false;
            const size_t first = size_t(done) * perByte;
            spreadRow(staging, row + first, std::min<size_t>(p.columns - first, size_t(piece) * perByte), p.bits);
            done += piece;
        }
        // fskip drops one byte more than told.
        if (p.filler != 0) fskip(stream, p.filler - 1);
    }
    return true;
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
    if (b->tall == 0 || b->wide == 0) return nullptr;
    if (b->wide < 0) return nullptr;

    // A negative height marks a picture stored top row first.
    const bool topDown = b->tall < 0;
    const uint32_t rows = topDown ? 0u - uint32_t(b->tall) : uint32_t(b->tall);
    const uint32_t columns = uint32_t(b->wide);
    const uint64_t pixels = uint64_t(columns) * rows;
    if (pixels > maxPicturePixels) return nullptr;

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

    // Rows are padded to 4 bytes. The last row's filler is not required:
    // its pixels are all there, so a file that omits it is still whole.
    const uint32_t rowBytes = uint32_t((uint64_t(columns) * bits + 7) / 8);
    const PixelRows layout{block, columns, rows, topDown, bits, rowBytes, rowBytes % 4 ? 4 - rowBytes % 4 : 0};

    bool whole;
    if (bits == 8 && layout.filler == 0 && (topDown || pixels <= sizeof staging)) {
        whole = readBlockAtOnce(stream, layout);
    } else if (size_t(rowBytes) + layout.filler <= sizeof staging) {
        whole = readRowGroups(stream, layout);
    } else {
        whole = readLongRows(stream, layout);
    }
    if (!whole) {
        std::free(block);
        return nullptr;
    }
    return block;
}

}  // namespace nurv
