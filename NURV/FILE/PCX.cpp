// PCX pictures: header, run-length data and the trailing 256-colour palette.
#include "NURV/FILE/PCX.h"

#include <cstdlib>
#include <cstring>

#include "NURV/FILE/PAL.h"
#include "NURV/FILE/picture_ceiling.h"
#include "NURV/stream_peek.h"

namespace nurv {

static_assert(sizeof(paletteEntry) == 3, "the file's colours are packed RGB triples");

namespace {

// The header reader's working values, one per field, static on purpose
// (NOTES.md).
uint8_t type, version, compression, bitsPerPixel, reserved, planes;
uint16_t xStart, yStart, xEnd, yEnd, horizontalResolution, verticalResolution;
uint16_t bytesPerLine, paletteType, horizontalScreenSize, verticalScreenSize;
uint8_t* reserved2;
uint32_t i;

// The data reader's block.
uint8_t* data;

// A byte of the header. Past the end of the file it reads as 255: the checks
// up to the reserved byte refuse that, and a header cut later leaves the data
// reader no packets, so the picture is refused there.
uint8_t readByte(FILE* stream) {
    return uint8_t(getc(stream));
}

uint16_t readWord(FILE* stream) {
    const uint16_t low = readByte(stream);
    return uint16_t(low | readByte(stream) << 8);
}

// The packets wholly inside [*next, end), decoded into `block` from `index`
// on while a whole run still fits in front of `size`; returns the new index
// and leaves *next behind the last packet used. Every packet fills 64 bytes,
// the longest run and more, without a branch on its kind or length; the
// bytes past its own length are written again by the packets after it.
size_t expandBuffered(const uint8_t** next, const uint8_t* end, uint8_t* block, size_t index, size_t size) {
    const uint8_t* at = *next;
    while (end - at >= 2 && size - index >= 64) {
        const uint8_t first = at[0];
        const size_t run = first >= 0xC0;  // 1 for a run, 0 for a single value
        std::memset(block + index, at[run], 64);
        index += run ? first & 0x3F : 1;
        at += 1 + run;
    }
    *next = at;
    return index;
}

}  // namespace

int8_t readImagePcxHeader(FILE* stream, pcxHeader* p) {
    type = readByte(stream);
    if (type != 10) return -1;
    version = readByte(stream);
    if (version > 5) return -2;
    compression = readByte(stream);
    if (compression != 1) return -3;
    bitsPerPixel = readByte(stream);
    if (bitsPerPixel != 1 && bitsPerPixel != 2 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        return -4;
    }
    xStart = readWord(stream);
    yStart = readWord(stream);
    xEnd = readWord(stream);
    yEnd = readWord(stream);
    horizontalResolution = readWord(stream);
    verticalResolution = readWord(stream);
    for (i = 0; i < 16; i++) {
        const uint8_t red = readByte(stream);
        const uint8_t green = readByte(stream);
        const uint8_t blue = readByte(stream);
        // Without storage from the caller the colours are passed over.
        if (p->egaPalette) p->egaPalette[i] = paletteEntry{red, green, blue};
    }
    reserved = readByte(stream);
    if (reserved != 0) return -6;
    planes = readByte(stream);
    bytesPerLine = readWord(stream);
    paletteType = readWord(stream);
    horizontalScreenSize = readWord(stream);
    verticalScreenSize = readWord(stream);

    reserved2 = static_cast<uint8_t*>(std::malloc(54));
    if (!reserved2) return -7;
    for (i = 0; i < 54; i++) reserved2[i] = readByte(stream);

    p->type = type;
    p->version = version;
    p->compression = compression;
    p->bitsPerPixel = bitsPerPixel;
    p->bytesPerLine = bytesPerLine;
    p->xStart = xStart;
    p->yStart = yStart;
    p->xEnd = xEnd;
    p->yEnd = yEnd;
    p->horizontalResolution = horizontalResolution;
    p->verticalResolution = verticalResolution;
    p->reserved = reserved;
    p->reserved2 = reserved2;
    p->planes = planes;
    p->paletteType = paletteType;
    p->horizontalScreenSize = horizontalScreenSize;
    p->verticalScreenSize = verticalScreenSize;
    return 0;
}

uint8_t* readImagePcxData(FILE* stream, pcxHeader* p) {
    // 65,536 x 65,536 does not fit 32 bits; the product is taken in 64.
    const uint64_t dataSize = (uint64_t(p->xEnd) + 1) * (uint64_t(p->yEnd) + 1);
    if (dataSize > maxPicturePixels) return nullptr;
    data = static_cast<uint8_t*>(std::malloc(size_t(dataSize)));
    if (!data) return nullptr;

    uint8_t* const block = data;
    size_t index = 0;
    while (index < dataSize) {
        // The packets the stream has buffered whole, in bulk; then one
        // packet through getc, which refills the buffer, meets the end of
        // the file or decodes the last bytes of the block.
        bufferedBytes window = peekBuffered(stream);
        if (window.next) {
            index = expandBuffered(&window.next, window.end, block, index, size_t(dataSize));
            takeBuffered(stream, window.next);
        }
        // The readers are single-threaded; the unlocked reads spare a lock
        // per byte.
        int tmp = getcUnlocked(stream);
        size_t rLen = 1;
        if (tmp != EOF && (tmp & 0xC0) == 0xC0) {
            rLen = size_t(tmp & 0x3F);
            tmp = getcUnlocked(stream);
        }
        if (tmp == EOF) {
            // Cut short: the block would hold bytes the file never had.
            std::free(data);
            data = nullptr;
            return nullptr;
        }
        // Runs may cross scan lines; the part of a run past the end of the
        // block is dropped.
        if (rLen > dataSize - index) rLen = size_t(dataSize - index);
        std::memset(block + index, tmp, rLen);
        index += rLen;
    }
    return data;
}

paletteEntry* readImagePcxVgaPalette(FILE* stream) {
    if (getc(stream) != 12) return nullptr;
    // Behind its marker the palette is a raw 768-byte palette file.
    return readPaletteFile(stream);
}

}  // namespace nurv
