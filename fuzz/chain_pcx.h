// The PCX chain: header (with storage for its 16 colours), run-length
// pixels, then the 256-colour palette, checked against the file's bytes.
#pragma once

#include <cstring>
#include <vector>

#include "NURV/FILE/PCX.h"
#include "fuzz/chain.h"

namespace fuzzchain {

// What the header reader must answer; `known` is false while the file ends
// before the byte that decides it.
inline bool expectPcxHeader(const uint8_t* d, size_t size, int* result) {
    struct Check {
        size_t at;
        int code;
        bool (*passes)(uint8_t);
    };
    static const Check checks[] = {
        {0, -1, [](uint8_t v) { return v == 10; }},
        {1, -2, [](uint8_t v) { return v <= 5; }},
        {2, -3, [](uint8_t v) { return v == 1; }},
        {3, -4, [](uint8_t v) { return v == 1 || v == 2 || v == 4 || v == 8; }},
        {64, -6, [](uint8_t v) { return v == 0; }},
    };
    for (const Check& c : checks) {
        if (size <= c.at) return false;
        if (!c.passes(d[c.at])) {
            *result = c.code;
            return true;
        }
    }
    if (size < 128) return false;
    *result = 0;
    return true;
}

inline std::string checkPcxColours(const nurv::paletteEntry* ega, const uint8_t* d) {
    for (int k = 0; k < 16; k++) {
        const uint8_t* at = d + 16 + 3 * k;
        if (ega[k].red != at[0] || ega[k].green != at[1] || ega[k].blue != at[2])
            return problem("header colour %d differs from the file", k);
    }
    return "";
}

inline std::string checkPcxRecord(const nurv::pcxHeader& p, const uint8_t* d) {
    if (p.type != d[0] || p.version != d[1] || p.compression != d[2] || p.bitsPerPixel != d[3])
        return "type/version/compression/bitsPerPixel differ from the file";
    if (p.xStart != le16(d, 4) || p.yStart != le16(d, 6) || p.xEnd != le16(d, 8) || p.yEnd != le16(d, 10))
        return "window differs from the file";
    if (p.horizontalResolution != le16(d, 12) || p.verticalResolution != le16(d, 14))
        return "resolutions differ from the file";
    if (p.reserved != d[64] || p.planes != d[65] || p.bytesPerLine != le16(d, 66))
        return "reserved/planes/bytesPerLine differ from the file";
    if (!p.reserved2 || !holds(p.reserved2, 54) || std::memcmp(p.reserved2, d + 74, 54) != 0)
        return "reserved2 block differs from the file";
    return checkPcxColours(p.egaPalette, d);
}

// The palette reader on a stream at `at`: a palette exactly when the marker
// is 12 and 768 bytes follow it, holding those bytes.
inline std::string checkPcxPalette(const nurv::paletteEntry* pal, const uint8_t* d, size_t size, size_t at) {
    const bool marked = at < size && d[at] == 12;
    const bool whole = marked && size - at >= 769;
    if (!pal) return whole ? "complete palette refused" : "";
    if (!whole) return marked ? "palette from a file cut short" : "palette without the marker 12";
    if (!holds(pal, 768)) return "palette block too small";
    for (int k = 0; k < 256; k++) {
        const uint8_t* c = d + at + 1 + 3 * k;
        if (pal[k].red != c[0] || pal[k].green != c[1] || pal[k].blue != c[2])
            return problem("palette colour %d differs from the file", k);
    }
    return "";
}

// The run-length data from `*pos` on as the format defines it, up to
// `dataSize` bytes or the end of the file; `*pos` ends behind the last
// packet used.
FUZZCHAIN_UNGUIDED inline std::vector<uint8_t> decodePcxRuns(const uint8_t* d, size_t size, uint64_t dataSize,
                                                           size_t* pos) {
    std::vector<uint8_t> pixels;
    while (pixels.size() < dataSize && *pos < size) {
        const uint8_t tmp = d[(*pos)++];
        uint64_t run = 1;
        uint8_t value = tmp;
        if ((tmp & 0xC0) == 0xC0) {
            if (*pos >= size) break;
            run = tmp & 0x3F;
            value = d[(*pos)++];
        }
        while (run-- > 0 && pixels.size() < dataSize) pixels.push_back(value);
    }
    return pixels;
}

inline std::string pcxChain(const uint8_t* d, size_t size) {
    using namespace nurv;
    Stream f = openInput(d, size);
    if (!f) return "cannot open the input";

    // The 256-colour palette as a caller finds it, in the last 769 bytes
    // (or, in a shorter file, at the start).
    {
        const size_t at = size >= 769 ? size - 769 : 0;
        std::fseek(f.get(), static_cast<long>(at), SEEK_SET);
        Owned<paletteEntry> pal(readImagePcxVgaPalette(f.get()));
        std::string bad = checkPcxPalette(pal.get(), d, size, at);
        if (!bad.empty()) return "end palette: " + bad;
        std::fseek(f.get(), 0, SEEK_SET);
    }

    // Without storage for the header colours the header reads the same.
    {
        pcxHeader bare;
        std::memset(&bare, 0xA5, sizeof bare);
        bare.egaPalette = nullptr;
        bare.reserved2 = nullptr;
        const int bareResult = readImagePcxHeader(f.get(), &bare);
        Owned<uint8_t> keep(bare.reserved2);
        int want = 0;
        if (expectPcxHeader(d, size, &want) && bareResult != want)
            return problem("header result %d without colour storage, file says %d", bareResult, want);
        std::fseek(f.get(), 0, SEEK_SET);
    }

    pcxHeader p;
    std::memset(&p, 0xA5, sizeof p);
    paletteEntry ega[16];
    std::memset(ega, 0xA5, sizeof ega);
    p.egaPalette = ega;
    p.reserved2 = nullptr;
    uint8_t before[sizeof p];
    std::memcpy(before, &p, sizeof p);
    const int result = readImagePcxHeader(f.get(), &p);
    Owned<uint8_t> reserved2(p.reserved2);
    int want = 0;
    const bool known = expectPcxHeader(d, size, &want);
    if (result > 0) return problem("header result %d", result);
    if (known && result != want) return problem("header result %d, file says %d", result, want);
    if (result != 0) {
        if (p.reserved2) return "reserved2 block left after a failed header";
        if (known && std::memcmp(&p, before, sizeof p) != 0) return problem("record written after %d", result);
        if (result == -6 && known) return checkPcxColours(ega, d);
        return "";
    }
    if (known) {
        std::string bad = checkPcxRecord(p, d);
        if (!bad.empty()) return bad;
    }

    const uint64_t dataSize = (uint64_t{p.xEnd} + 1) * (uint64_t{p.yEnd} + 1);
    size_t pos = 128;
    std::vector<uint8_t> pixels;
    if (known) pixels = decodePcxRuns(d, size, dataSize, &pos);
    const bool complete = known && pixels.size() == dataSize;

    Owned<uint8_t> block(readImagePcxData(f.get(), &p));
    if (block) {
        if (!known) return "pixel block from a header cut short";
        if (!complete) return "pixel block from a file cut short";
        if (!holds(block.get(), dataSize)) return "pixel block too small";
        if (std::memcmp(block.get(), pixels.data(), dataSize) != 0) return "pixel block differs from the run-length data";
    } else if (complete && dataSize <= 65535 && p.planes == 1 && p.bitsPerPixel == 8 && p.xStart == 0 &&
               p.yStart == 0 && p.bytesPerLine == p.xEnd + 1) {
        return problem("complete %u x %u picture refused", p.xEnd + 1, p.yEnd + 1);
    }

    // The same data from a stream that has read nothing before it: neither
    // the block nor where the stream stops may depend on what the stream
    // had buffered.
    if (known && size > 128) {
        Stream fresh = openInput(d + 128, size - 128);
        Owned<uint8_t> again(readImagePcxData(fresh.get(), &p));
        if (!block != !again) return "data from a fresh stream refused or taken differently";
        if (block && std::memcmp(block.get(), again.get(), dataSize) != 0)
            return "pixel block from a fresh stream differs";
        if (std::ftell(fresh.get()) + 128 != std::ftell(f.get()))
            return problem("fresh stream stops at %ld, the header's stream at %ld", std::ftell(fresh.get()) + 128,
                           std::ftell(f.get()));
    }

    // Straight after the pixels, where the palette of a picture whose data
    // ends with it stands.
    Owned<paletteEntry> pal(readImagePcxVgaPalette(f.get()));
    if (block) {
        std::string bad = checkPcxPalette(pal.get(), d, size, pos);
        if (!bad.empty()) return "palette after the pixels: " + bad;
    } else if (pal && (!known || size < 128 + 769)) {
        return "palette from a file cut short";
    }
    return "";
}

}  // namespace fuzzchain
