// The BMP chain: header, colour table and pixels from one stream, as the
// game loads its tile sheet, checked against the file's own bytes.
#pragma once

#include <cstddef>
#include <cstring>

#include "NURV/FILE/BMP.h"
#include "fuzz/chain.h"

namespace fuzzchain {

// What the header reader must answer for these bytes; `known` is false
// while the file ends before the fields that decide it.
struct BmpExpectation {
    bool known = false;
    int result = 0;
    uint32_t headerSize = 0;
    uint64_t headerEnd = 0;  // where the colour table starts
    int32_t wide = 0;
    int32_t tall = 0;
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t sizeOfImage = 0;
    uint32_t xPixelsPerMeter = 0;
    uint32_t yPixelsPerMeter = 0;
    uint32_t numberOfColors = 0;
    uint32_t importantColors = 0;
    uint32_t mask[4] = {};
};

inline bool bmpSignature(const uint8_t* d) {
    static const char* const kinds[] = {"BM", "BA", "IC", "PT", "CI", "CP"};
    for (const char* kind : kinds) {
        if (d[0] == static_cast<uint8_t>(kind[0]) && d[1] == static_cast<uint8_t>(kind[1])) return true;
    }
    return false;
}

inline bool bmpDecodedDepth(uint32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// Goes through the header checks in the order the reader is expected to make them. Each result
// stays unknown until the bytes that decide it are present. The results are -1 for the signature,
// -2 for the header size, -3 for the bit depth, and -4 for planes or more than 256 colours.
inline BmpExpectation expectBmpHeader(const uint8_t* d, size_t size) {
    BmpExpectation x;
    // Fewer than two bytes cannot even show a signature, so any non-positive reader result is
    // accepted.
    if (size < 2) return x;
    if (!bmpSignature(d)) {
        x.known = true;
        x.result = -1;
        return x;
    }
    // The header size is read with le32 at offset 14, which needs bytes 14 to 17.
    if (size < 18) return x;
    x.headerSize = le32(d, 14);
    const uint32_t hs = x.headerSize;
    // Only 12, 40 and 56 to 64 are accepted; 41 to 55 is refused along with everything else.
    if (hs != 12 && hs != 40 && (hs < 56 || hs > 64)) {
        x.known = true;
        x.result = -2;
        return x;
    }
    // A header of 57 to 64 bytes is skipped to its end; the colour table
    // starts behind it.
    x.headerEnd = hs == 12 ? 26 : 14 + uint64_t{hs};
    // Once the header size is accepted, a file that stops inside the header leaves the result
    // open.
    if (size < x.headerEnd) return x;
    if (hs == 12) {
        x.wide = le16(d, 18);
        x.tall = le16(d, 20);
        x.planes = le16(d, 22);
        x.bitsPerPixel = le16(d, 24);
    } else {
        x.wide = static_cast<int32_t>(le32(d, 18));
        x.tall = static_cast<int32_t>(le32(d, 22));
        x.planes = le16(d, 26);
        x.bitsPerPixel = le16(d, 28);
        x.compression = le32(d, 30);
        x.sizeOfImage = le32(d, 34);
        x.xPixelsPerMeter = le32(d, 38);
        x.yPixelsPerMeter = le32(d, 42);
        x.numberOfColors = le32(d, 46);
        x.importantColors = le32(d, 50);
        // Masks sit at 54 to 69, and a header of 56 or more ends at 70 or later, so these reads
        // stay inside the bytes that were checked.
        if (hs >= 56) {
            for (int k = 0; k < 4; k++) x.mask[k] = le32(d, 54 + 4 * k);
        }
    }
    x.known = true;
    const uint16_t bits = x.bitsPerPixel;
    // Depth is judged before planes, so a depth of 3 with 2 planes expects -3, not -4.
    if (!bmpDecodedDepth(bits) && bits != 16 && bits != 24 && bits != 32) {
        x.result = -3;
    } else if (x.planes != 1 || x.numberOfColors > 256) {
        x.result = -4;
    } else {
        x.result = 0;
    }
    return x;
}

// The record was filled with this byte before the call; members a reader
// must not write keep it.
constexpr uint8_t kUntouched = 0xA5;

// Every byte in the range must still hold kUntouched; a range of zero bytes passes.
inline bool untouched(const void* from, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(from);
    for (size_t k = 0; k < bytes; k++) {
        if (p[k] != kUntouched) return false;
    }
    return true;
}

// Every member from `first` to the end of the record kept its fill.
inline bool untouchedFrom(const nurv::bmpHeader& e, size_t first) {
    return untouched(reinterpret_cast<const uint8_t*>(&e) + first, sizeof e - first);
}

// For a 12-byte header the expected compression and other info fields stay at 0, so the reader
// must zero them. sizesWritten is false only for -3, where wide and tall must keep the fill.
inline std::string checkBmpRecord(const nurv::bmpHeader& e, const BmpExpectation& x, const uint8_t* d,
                                  bool sizesWritten) {
    if (e.type[0] != d[0] || e.type[1] != d[1]) return "type differs from the signature";
    if (e.sizeOfFile != le32(d, 2) || e.reserved != le32(d, 6) || e.offset != le32(d, 10))
        return "file header fields differ from the file";
    if (e.headerSize != x.headerSize) return "headerSize differs from the file";
    if (sizesWritten && (e.wide != x.wide || e.tall != x.tall))
        return problem("wide/tall %d/%d, file says %d/%d", e.wide, e.tall, x.wide, x.tall);
    if (!sizesWritten && !(untouched(&e.wide, sizeof e.wide) && untouched(&e.tall, sizeof e.tall)))
        return "wide/tall written for refused bits per pixel";
    if (e.planes != x.planes || e.bitsPerPixel != x.bitsPerPixel) return "planes/bitsPerPixel differ from the file";
    if (e.compression != x.compression || e.sizeOfImage != x.sizeOfImage ||
        e.xPixelsPerMeter != x.xPixelsPerMeter || e.yPixelsPerMeter != x.yPixelsPerMeter ||
        e.numberOfColors != x.numberOfColors || e.importantColors != x.importantColors)
        return problem("info fields differ from the file (header size %u)", x.headerSize);
    if (x.headerSize >= 56 && std::memcmp(e.mask, x.mask, sizeof x.mask) != 0) return "masks differ from the file";
    if (x.headerSize < 56 && !untouched(e.mask, sizeof e.mask)) return "masks written for a short header";
    // The header reader never fills paletteEntries or palette, whatever the result.
    if (!untouchedFrom(e, offsetof(nurv::bmpHeader, paletteEntries))) return "paletteEntries or palette written";
    return "";
}

// The block against the file's rows, which start at `pixels`: the first
// pixel that differs, or "".
FUZZCHAIN_UNGUIDED inline std::string checkBmpPixels(const uint8_t* block, const uint8_t* pixels, int64_t wide,
                                                     int32_t tall, uint32_t bits, int64_t stride) {
    // A positive tall stores rows bottom-up. With tall 3, block row 0 is compared with file row 2.
    const int64_t rows = tall < 0 ? -int64_t{tall} : int64_t{tall};
    for (int64_t y = 0; y < rows; y++) {
        const uint8_t* row = pixels + (tall > 0 ? rows - 1 - y : y) * stride;
        for (int64_t col = 0; col < wide; col++) {
            uint8_t want = 0;
            switch (bits) {
                case 8: want = row[col]; break;
                // At four bits the high nibble comes first: column 0 shifts by 4 and column 1 by
                // 0.
                case 4: want = (row[col / 2] >> (col % 2 ? 0 : 4)) & 0x0F; break;
                case 2: want = (row[col / 4] >> (6 - 2 * (col % 4))) & 0x03; break;
                default: want = (row[col / 8] >> (7 - col % 8)) & 0x01; break;
            }
            // The block holds one byte a pixel, rows wide bytes apart, with no padding.
            const uint8_t got = block[y * wide + col];
            if (got != want)
                return problem("pixel (%lld, %lld) is %u, file says %u", static_cast<long long>(col),
                               static_cast<long long>(y), got, want);
        }
    }
    return "";
}

// Runs the header, colour table and pixel readers in turn on one stream. It returns "" as soon as
// the header result is not 0, because the later readers are tried only after a good header.
inline std::string bmpChain(const uint8_t* d, size_t size) {
    using namespace nurv;
    Stream f = openInput(d, size);
    if (!f) return "cannot open the input";

    bmpHeader e;
    // Filling the record first shows which members a reader wrote.
    std::memset(&e, kUntouched, sizeof e);
    // A null stream must give -1 and leave the whole record untouched.
    if (readImageBitmapHeader(nullptr, &e) != -1) return "null stream not refused with -1";
    if (!untouchedFrom(e, 0)) return "record written for a null stream";
    const int result = readImageBitmapHeader(f.get(), &e);
    const BmpExpectation x = expectBmpHeader(d, size);
    if (result > 0) return problem("header result %d", result);
    // An unknown expectation accepts any result of 0 or below.
    if (x.known && result != x.result) return problem("header result %d, file says %d", result, x.result);
    if (x.known) {
        std::string bad;
        switch (x.result) {
            case -1:
                if (e.type[0] != d[0] || e.type[1] != d[1]) bad = "type differs from the signature";
                // After -1 only the type may have been copied in.
                if (!untouchedFrom(e, offsetof(nurv::bmpHeader, sizeOfFile))) bad = "record written after -1";
                break;
            case -2:
                // After -2 the file header and headerSize may be written, but nothing from wide
                // onward.
                if (!untouchedFrom(e, offsetof(nurv::bmpHeader, wide))) bad = "record written after -2";
                break;
            default:
                bad = checkBmpRecord(e, x, d, x.result != -3);
                break;
        }
        if (!bad.empty()) return problem("header result %d: %s", result, bad.c_str());
    }
    if (result != 0) return "";

    Owned<paletteEntry> pal(readImageBitmapPalette(f.get(), &e));
    const uint32_t bits = x.bitsPerPixel;
    // A decoded depth of b bits gives 2^b entries; other depths give 1, which matters only for
    // tableEnd. For example, 4 bits with a 40-byte header gives 16 entries of 4 bytes, so tableEnd
    // is 54 + 64 = 118.
    const uint64_t entries = uint64_t{1} << (bmpDecodedDepth(bits) ? bits : 0);
    // A 12-byte header stores three-byte entries; longer headers store four.
    const uint64_t entryBytes = x.headerSize >= 40 ? 4 : 3;
    const uint64_t tableEnd = x.headerEnd + entries * entryBytes;
    if (pal) {
        if (!x.known) return "colour table from a header cut short";
        if (!bmpDecodedDepth(bits)) return problem("colour table for %u bits per pixel", bits);
        if (size < tableEnd) return "colour table from a file cut short";
        if (e.paletteEntries != entries) return problem("paletteEntries %u for %u bits", e.paletteEntries, bits);
        // The block must hold at least three bytes for each entry.
        if (!holds(pal.get(), entries * 3)) return "colour table block too small";
        for (uint64_t k = 0; k < entries; k++) {
            const uint8_t* at = d + x.headerEnd + k * entryBytes;
            const paletteEntry& p = pal.get()[k];
            // The file stores each entry as blue, green, red.
            if (p.blue != at[0] || p.green != at[1] || p.red != at[2])
                return problem("colour %u differs from the file", static_cast<unsigned>(k));
        }
    } else if (x.known && bmpDecodedDepth(bits) && size >= tableEnd) {
        return "complete colour table refused";
    }

    Owned<uint8_t> block(readImageBitmapData(f.get(), &e));
    // The data reader must also leave the palette member alone.
    if (!untouched(&e.palette, sizeof e.palette)) return "palette member written";
    const int64_t wide = x.wide;
    const int64_t rows = x.tall < 0 ? -int64_t{x.tall} : int64_t{x.tall};
    // Bits are rounded up to whole bytes and rows padded to four. For example, wide 5 at 4 bits
    // gives 20 bits, so 3 bytes and a stride of 4.
    const int64_t rowBytes = wide > 0 ? (wide * bits + 7) / 8 : 0;
    const int64_t stride = (rowBytes + 3) / 4 * 4;
    const bool uncompressed = x.compression == 0;
    if (block) {
        if (!pal) return "pixel block without a colour table";
        if (!uncompressed) return problem("pixel block for compression %u", x.compression);
        if (wide <= 0 || rows == 0) return problem("pixel block for a %d x %d picture", x.wide, x.tall);
        // The last row needs only rowBytes, not a full stride.
        if (static_cast<int64_t>(size) < static_cast<int64_t>(tableEnd) + (rows - 1) * stride + rowBytes)
            return "pixel block from a file cut short";
        if (!holds(block.get(), static_cast<uint64_t>(wide * rows))) return "pixel block too small";
        return checkBmpPixels(block.get(), d + tableEnd, wide, x.tall, bits, stride);
    } else if (pal && uncompressed && wide > 0 && rows > 0 && wide * rows <= 65535 &&
               static_cast<int64_t>(size) >= static_cast<int64_t>(tableEnd) + rows * stride) {
        return problem("complete %lld x %lld picture refused", static_cast<long long>(wide),
                       static_cast<long long>(rows));
    }
    return "";
}

}  // namespace fuzzchain
