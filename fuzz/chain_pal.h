// The raw palette chain: read a 768-byte palette file, write it back and
// compare with the file.
#pragma once

#include <cstring>

#include "NURV/FILE/PAL.h"
#include "fuzz/chain.h"

namespace fuzzchain {

// The file must have at least 768 bytes, and only the first 768 are checked.
inline std::string palChain(const uint8_t* d, size_t size) {
    using namespace nurv;
    Stream f = openInput(d, size);
    if (!f) return "cannot open the input";
    Owned<paletteEntry> pal(readPaletteFile(f.get()));
    // A null palette is correct only for a shorter file.
    if (!pal) return size >= 768 ? "complete palette file refused" : "";
    if (size < 768) return problem("palette from a file of %zu bytes", size);
    if (!holds(pal.get(), 768)) return "palette block too small";
    for (int k = 0; k < 256; k++) {
        // The palette file stores red, green, blue, the reverse of BMP.
        const uint8_t* c = d + 3 * k;
        const paletteEntry& e = pal.get()[k];
        if (e.red != c[0] || e.green != c[1] || e.blue != c[2]) return problem("colour %d differs from the file", k);
    }

    char* written = nullptr;
    size_t length = 0;
    // Written and length are valid only after fclose; keep frees the buffer on every return.
    FILE* out = open_memstream(&written, &length);
    if (!out) return "cannot open a memory stream";
    writePaletteFile(out, pal.get());
    std::fclose(out);
    Owned<char> keep(written);
    if (length != 768) return problem("written palette file holds %zu bytes", length);
    // The round trip must give back exactly the bytes that were read.
    if (std::memcmp(written, d, 768) != 0) return "written palette file differs from the one read";
    return "";
}

}  // namespace fuzzchain
