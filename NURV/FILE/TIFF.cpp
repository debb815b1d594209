// The TIFF file header.
#include "NURV/FILE/TIFF.h"

namespace nurv {

namespace {
// Working values, static on purpose (NOTES.md).
uint16_t id, version;
uint32_t ifdOff;
}  // namespace

uint8_t readImageTiffHeader(FILE* stream, tiffHeader* t) {
    uint8_t bytes[8];
    if (fread(bytes, 1, 2, stream) != 2) return 255;
    id = uint16_t(bytes[0] | bytes[1] << 8);
    if (id != 0x4949 && id != 0x4D4D) return 255;
    // A header cut short would hand out an offset made up in part; refuse it.
    if (fread(bytes + 2, 1, 6, stream) != 6) return 255;
    // No bytes are swapped for "MM" files: the caller reads id and decides.
    version = uint16_t(bytes[2] | bytes[3] << 8);
    ifdOff = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 |
             uint32_t(bytes[7]) << 24;
    t->version = version;
    t->id = id;
    t->ifdOff = ifdOff;
    return 0;
}

}  // namespace nurv
