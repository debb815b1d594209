// The TIFF chain: the eight-byte header, checked against the file's bytes.
#pragma once

#include <cstring>

#include "NURV/FILE/TIFF.h"
#include "fuzz/chain.h"

namespace fuzzchain {

// Opens the data as a stream and reads the header through the library; the result must be 0 for a
// file that starts with II or MM and 255 otherwise, except that a file shorter than eight bytes
// may be refused either way.
inline std::string tiffChain(const uint8_t* d, size_t size) {
    using namespace nurv;
    Stream f = openInput(d, size);
    if (!f) return "cannot open the input";
    // Both records are filled with 0xA5, so a refused read can be shown to have left every byte
    // untouched.
    tiffHeader t;
    std::memset(&t, 0xA5, sizeof t);
    tiffHeader untouched;
    std::memset(&untouched, 0xA5, sizeof untouched);
    const int result = readImageTiffHeader(f.get(), &t);
    const bool marked = size >= 2 && ((d[0] == 'I' && d[1] == 'I') || (d[0] == 'M' && d[1] == 'M'));
    // A file that ends inside the header may be refused as well.
    const bool whole = size >= 8;
    if (result != 0 && result != 255) return problem("result %d", result);
    if (result == 0 && !marked) return "header accepted without II or MM";
    if (result == 255 && marked && whole) return "complete II or MM header refused";
    if (result == 255) {
        if (std::memcmp(&t, &untouched, sizeof t) != 0) return "record written for a refused file";
        return "";
    }
    // The id can always be compared because an accepted file starts with II or MM; version and
    // ifdOff only when all eight bytes exist.
    if (t.id != le16(d, 0)) return problem("id %04x differs from the file", t.id);
    if (whole && (t.version != le16(d, 2) || t.ifdOff != le32(d, 4)))
        return problem("version %u / ifdOff %u differ from the file", t.version, t.ifdOff);
    // The stream must stand behind the header, or at the end of a file shorter than it; for 5
    // bytes, at 5.
    if (std::ftell(f.get()) != (size >= 8 ? 8 : static_cast<long>(size)))
        return problem("stream at %ld after the header", std::ftell(f.get()));
    return "";
}

}  // namespace fuzzchain
