// The eight-byte header of a TIFF file; nothing else of TIFF is read. The
// reader keeps its working values in static storage: one stream at a time.
#pragma once

#include <cstdint>
#include <cstdio>

namespace nurv {

// The header as the file states it; the caller owns the record.
struct tiffHeader {
    uint16_t id;       // 0x4949 "II" or 0x4D4D "MM"
    uint16_t version;  // read little-endian whatever id says
    uint32_t ifdOff;   // read little-endian whatever id says
};

// 0 with *t filled and the stream at offset 8; 255 when the byte-order mark
// is neither "II" nor "MM" or the file ends inside the header, *t untouched.
// For an "MM" file, version and ifdOff hold the bytes read little-endian:
// 42 reads as 10752; swap them yourself.
uint8_t readImageTiffHeader(FILE* stream, tiffHeader* t);

}  // namespace nurv
