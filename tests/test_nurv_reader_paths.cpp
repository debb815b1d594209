// The BMP and PCX pixel readers against the plain reading of the same files:
// every byte through fgetc, a BMP row's filler passed over with fskip, a PCX
// packet decoded as it comes. Whatever way a reader takes through a picture
// (a top-down BMP in one read, its rows a group at a time or a long row in
// pieces; PCX packets taken in bulk from the stream's buffer or one at a
// time), the block, the bytes consumed, the stream's position and end flag
// and the verdict on a file cut short must be the plain reading's. Pictures
// of every class, whole and cut at every edge that matters and around every
// 4 KiB boundary, from memory, from a file on disk and from a stream that
// hands out a few hundred bytes a read and cannot seek.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "NURV/FILE/BMP.h"
#include "NURV/FILE/PCX.h"
#include "NURV/stream_peek.h"
#include "support/support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NURV_TEST_ALLOCATOR_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NURV_TEST_ALLOCATOR_HOOKS 1
#endif
#ifdef NURV_TEST_ALLOCATOR_HOOKS
// The sanitizer runtime's allocator hooks (declared here: not every
// compiler ships the header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onRelease)(const volatile void*));
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// --- streams and what a read leaves behind -----------------------------------------

// A stream over memory that hands out at most 700 bytes a read, as a pipe
// may, and counts every attempt to seek, which fails.
struct Trickle {
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;
    int seeks = 0;
};

ssize_t trickleRead(void* cookie, char* into, size_t wanted) {
    Trickle* t = static_cast<Trickle*>(cookie);
    const size_t n = std::min({wanted, size_t{700}, t->size - t->at});
    std::memcpy(into, t->bytes + t->at, n);
    t->at += n;
    return static_cast<ssize_t>(n);
}

int trickleSeek(void* cookie, off64_t*, int) {
    static_cast<Trickle*>(cookie)->seeks++;
    return -1;
}

// A file on disk whose length the test sets for each cut.
class DiskFile {
public:
    explicit DiskFile(const Bytes& whole) : path_(testsupport::makeTempDir() + "/picture") {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (f) {
            std::fwrite(whole.data(), 1, whole.size(), f);
            std::fclose(f);
        }
    }
    ~DiskFile() {
        std::remove(path_.c_str());
        rmdir(path_.substr(0, path_.rfind('/')).c_str());
    }
    // Cuts are taken longest first, so each is a truncation of the last.
    FILE* open(size_t length) {
        if (truncate(path_.c_str(), static_cast<off_t>(length)) != 0) return nullptr;
        return std::fopen(path_.c_str(), "rb");
    }

private:
    std::string path_;
};

enum class Source { memory, disk, trickle };
const Source kSources[] = {Source::memory, Source::disk, Source::trickle};
const char* sourceName(Source k) {
    return k == Source::memory ? "memory" : k == Source::disk ? "disk" : "trickle";
}

// What a read leaves behind.
struct Outcome {
    bool read = false;
    Bytes block;
    long position = -1;  // -1 where the stream cannot tell
    bool atEnd = false;
    size_t left = 0;     // bytes the stream still holds
    int seeks = 0;
};

// Reads a picture from the start of the stream: its header (and colour
// table) with the library's readers, then the pixels with the way under test.
// Returns the block or null, and its size.
using PictureRead = std::function<uint8_t*(FILE*, size_t* blockSize)>;

// `read` on the first `length` bytes of `file` from `source`.
Outcome readFrom(const Bytes& file, size_t length, Source source, DiskFile& disk, const PictureRead& read) {
    Trickle trickle{file.data(), length};
    FILE* f = nullptr;
    switch (source) {
        case Source::memory: f = fmemopen(const_cast<unsigned char*>(file.data()), length, "rb"); break;
        case Source::disk: f = disk.open(length); break;
        case Source::trickle:
            f = fopencookie(&trickle, "rb", cookie_io_functions_t{trickleRead, nullptr, trickleSeek, nullptr});
            break;
    }
    Outcome out;
    if (!f) {
        ADD_FAILURE() << "cannot open the " << sourceName(source) << " stream";
        return out;
    }
    size_t size = 0;
    uint8_t* block = read(f, &size);
    out.read = block != nullptr;
    if (block) out.block.assign(block, block + size);
    std::free(block);
    out.seeks = trickle.seeks;
    if (source != Source::trickle) out.position = std::ftell(f);
    out.atEnd = std::feof(f) != 0;
    while (std::fgetc(f) != EOF) out.left++;
    std::fclose(f);
    return out;
}

// The first difference between two outcomes, or "" when there is none.
std::string difference(const Outcome& fast, const Outcome& plain) {
    if (fast.read != plain.read)
        return std::string("reader ") + (fast.read ? "read" : "refused") + ", plain reading " +
               (plain.read ? "read" : "refused");
    if (fast.block != plain.block) {
        const auto at = std::mismatch(fast.block.begin(), fast.block.end(), plain.block.begin());
        return "blocks differ from byte " + std::to_string(at.first - fast.block.begin());
    }
    if (fast.position != plain.position)
        return "stream at " + std::to_string(fast.position) + ", plain reading at " +
               std::to_string(plain.position);
    if (fast.atEnd != plain.atEnd) return fast.atEnd ? "end flag set" : "end flag not set";
    if (fast.left != plain.left)
        return std::to_string(fast.left) + " bytes left, plain reading left " + std::to_string(plain.left);
    if (fast.seeks != 0) return std::to_string(fast.seeks) + " seeks";
    return "";
}

// Every cut of `file` in `lengths` (longest first), read the plain way once
// from memory and the fast way from every source; the first difference
// fails the test. Cuts must include files the plain reading reads and files
// it refuses.
void compareAtEveryCut(const Bytes& file, std::vector<size_t> lengths, const PictureRead& fast,
                       const PictureRead& plain) {
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    DiskFile disk(file);
    int read = 0, refused = 0;
    for (size_t length : lengths) {
        // The plain reading fares the same from every source.
        const Outcome expected = readFrom(file, length, Source::memory, disk, plain);
        for (Source source : kSources) {
            Outcome got = readFrom(file, length, source, disk, fast);
            // The trickle stream cannot tell its position; the bytes left tell.
            if (source == Source::trickle) got.position = expected.position;
            const std::string d = difference(got, expected);
            if (!d.empty()) {
                ADD_FAILURE() << "cut at " << length << " of " << file.size() << ", " << sourceName(source)
                              << " stream: " << d;
                return;
            }
        }
        (expected.read ? read : refused)++;
    }
    EXPECT_GE(read, 2);
    EXPECT_GE(refused, 1);
}

// Lengths around each of `edges`, a byte either side, kept within
// [first, last].
std::vector<size_t> around(const std::vector<size_t>& edges, size_t first, size_t last) {
    std::vector<size_t> at = {last};
    for (size_t edge : edges) {
        for (size_t n : {edge - 1, edge, edge + 1}) {
            if (n >= first && n <= last) at.push_back(n);
        }
    }
    return at;
}

// Every 4 KiB boundary of a file of `size` bytes: a stream's buffer is
// refilled there.
std::vector<size_t> pageEdges(size_t size) {
    std::vector<size_t> edges;
    for (size_t page = 4096; page < size; page += 4096) edges.push_back(page);
    return edges;
}

// --- BMP ---------------------------------------------------------------------------

struct BmpShape {
    const char* name;
    uint16_t bits;
    int32_t wide;
    int32_t tall;  // negative: stored top row first
};

void PrintTo(const BmpShape& s, std::ostream* out) {
    *out << s.wide << " x " << s.tall << ", " << s.bits << " bits";
}

uint32_t rowsOf(const BmpShape& s) { return static_cast<uint32_t>(s.tall < 0 ? -s.tall : s.tall); }
size_t blockSizeOf(const BmpShape& s) { return static_cast<size_t>(s.wide) * rowsOf(s); }
size_t rowBytesOf(const BmpShape& s) { return (static_cast<size_t>(s.wide) * s.bits + 7) / 8; }
size_t strideOf(const BmpShape& s) { return (rowBytesOf(s) + 3) / 4 * 4; }
size_t pixelStart(const BmpShape& s) { return 14 + 40 + (size_t{4} << s.bits); }
size_t pictureEnd(const BmpShape& s) { return pixelStart(s) + strideOf(s) * rowsOf(s); }

// Header, full colour table, the rows as random bytes (filler and the unused
// bits of a row's last byte included, so that a reader taking them for pixels
// shows), then a few bytes that belong to whatever follows the picture.
Bytes bmpFile(const BmpShape& s) {
    Bytes file = {'B', 'M'};
    testsupport::put32(file, static_cast<uint32_t>(pictureEnd(s)));
    testsupport::put32(file, 0);
    testsupport::put32(file, static_cast<uint32_t>(pixelStart(s)));
    testsupport::put32(file, 40);
    testsupport::put32(file, static_cast<uint32_t>(s.wide));
    testsupport::put32(file, static_cast<uint32_t>(s.tall));
    testsupport::put16(file, 1);
    testsupport::put16(file, s.bits);
    for (int k = 0; k < 6; k++) testsupport::put32(file, 0);
    std::mt19937 random(static_cast<uint32_t>(s.wide * 31 + s.tall * 7 + s.bits));
    while (file.size() < pictureEnd(s) + 8) file.push_back(static_cast<unsigned char>(random()));
    return file;
}

// The plain reading of the rows, from the first byte of the first row.
uint8_t* plainBmpPixels(FILE* f, const BmpShape& s) {
    const uint32_t rows = rowsOf(s);
    const size_t columns = static_cast<size_t>(s.wide);
    const size_t filler = strideOf(s) - rowBytesOf(s);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(blockSizeOf(s)));
    for (uint32_t r = 0; r < rows; r++) {
        uint8_t* row = block + (s.tall < 0 ? r : rows - 1 - r) * columns;
        int byte = 0;
        for (size_t x = 0; x < columns; x++) {
            const size_t bit = x * s.bits % 8;
            if (bit == 0 && (byte = std::fgetc(f)) == EOF) {
                std::free(block);
                return nullptr;
            }
            row[x] = static_cast<uint8_t>((byte >> (8 - s.bits - bit)) & ((1 << s.bits) - 1));
        }
        if (filler != 0) nurv::fskip(f, static_cast<uint32_t>(filler - 1));
    }
    return block;
}

using BmpPixels = std::function<uint8_t*(FILE*, nurv::bmpHeader*)>;

// Header and colour table through the library's readers, then `pixels`.
PictureRead bmpRead(const BmpShape& s, BmpPixels pixels) {
    return [&s, pixels](FILE* f, size_t* size) -> uint8_t* {
        *size = blockSizeOf(s);
        nurv::bmpHeader e{};
        nurv::paletteEntry* palette = nullptr;
        if (nurv::readImageBitmapHeader(f, &e) == 0) palette = nurv::readImageBitmapPalette(f, &e);
        if (!palette) {
            ADD_FAILURE() << "header or colour table refused";
            return nullptr;
        }
        std::free(palette);
        return pixels(f, &e);
    };
}

// Every row's start and the end of its pixels, every 16 KiB into a row (a
// long row is read in pieces), every 4 KiB of the file, a byte either side
// of each; and the whole file with what follows the picture.
std::vector<size_t> bmpCuts(const BmpShape& s, size_t fileSize) {
    std::vector<size_t> edges = pageEdges(fileSize);
    for (size_t r = 0; r <= rowsOf(s); r++) {
        const size_t row = pixelStart(s) + r * strideOf(s);
        edges.push_back(row);
        edges.push_back(row + rowBytesOf(s));
        for (size_t into = 16384; into < rowBytesOf(s); into += 16384) edges.push_back(row + into);
    }
    return around(edges, pixelStart(s), fileSize);
}

class BmpPixelPaths : public ::testing::TestWithParam<BmpShape> {};

TEST_P(BmpPixelPaths, EveryCutReadsAsThePlainReadingDoes) {
    const BmpShape& s = GetParam();
    const Bytes file = bmpFile(s);
    compareAtEveryCut(file, bmpCuts(s, file.size()), bmpRead(s, nurv::readImageBitmapData),
                      bmpRead(s, [&s](FILE* f, nurv::bmpHeader*) { return plainBmpPixels(f, s); }));
}

// Grouped by the way the reader is expected to take.
INSTANTIATE_TEST_SUITE_P(
    Classes, BmpPixelPaths,
    ::testing::Values(
        // 8 bits without filler, stored top-down or no larger than the
        // staging buffer: the picture in one read, turned over when stored
        // bottom-up.
        BmpShape{"eightBitsNoFillerTopDown", 8, 8, -5},
        BmpShape{"eightBitsNoFillerTopDownLarge", 8, 1024, -70},
        BmpShape{"eightBitsNoFillerLongRowsTopDown", 8, 70000, -2},
        BmpShape{"eightBitsNoFillerBottomUp", 8, 8, 5},
        BmpShape{"eightBitsNoFillerFillsTheStagingBuffer", 8, 1024, 64},
        // Rows a group at a time through the staging buffer, each put in
        // its place as it comes.
        BmpShape{"eightBitsNoFillerOneRowPastTheStagingBuffer", 8, 1024, 65},
        BmpShape{"eightBitsNoFillerLarge", 8, 1024, 131},
        BmpShape{"eightBitsFillerBottomUp", 8, 5, 4},        // 3 filler bytes a row
        BmpShape{"eightBitsFillerTopDown", 8, 7, -4},        // 1 filler byte a row
        BmpShape{"fourBitsOddWidth", 4, 3, 5},               // half a byte unused, 2 filler
        BmpShape{"fourBitsTopDown", 4, 9, -3},
        BmpShape{"fourBitsNoFiller", 4, 8, 3},
        BmpShape{"twoBits", 2, 5, 3},
        BmpShape{"twoBitsTopDown", 2, 13, -2},
        BmpShape{"oneBit", 1, 10, 4},
        BmpShape{"oneBitNoFiller", 1, 32, 2},
        BmpShape{"oneBitTopDown", 1, 33, -3},
        BmpShape{"eightBitsExactGroups", 8, 1001, 130},      // rows of 1,004 bytes
        BmpShape{"fourBitsManyGroupsTopDown", 4, 2001, -70},
        BmpShape{"oneBitManyGroups", 1, 8001, 70},
        // Rows longer than the staging buffer, each in pieces.
        BmpShape{"eightBitsLongRows", 8, 70001, 3},
        BmpShape{"eightBitsNoFillerLongRows", 8, 70000, 2},
        BmpShape{"fourBitsLongRows", 4, 140003, 2},
        BmpShape{"twoBitsLongRows", 2, 280001, 2},
        BmpShape{"oneBitLongRowsTopDown", 1, 560001, -2}),
    [](const ::testing::TestParamInfo<BmpShape>& info) { return std::string(info.param.name); });

// --- PCX ---------------------------------------------------------------------------

struct PcxShape {
    const char* name;
    uint16_t wide;
    uint16_t tall;
    int runShare;      // percent of packets that are runs
    bool overshoot;    // the last run passes the end of the block
};

void PrintTo(const PcxShape& s, std::ostream* out) {
    *out << s.wide << " x " << s.tall << ", " << s.runShare << "% runs";
}

size_t blockSizeOf(const PcxShape& s) { return size_t{s.wide} * s.tall; }

// A 128-byte header, random packets (single values below 0xC0, runs of 0 to
// 63 of any value) that fill the block, the palette marker and a palette.
// Returns where each packet starts in `starts`, and the end of the last.
Bytes pcxFile(const PcxShape& s, std::vector<size_t>* starts) {
    Bytes file = {10, 5, 1, 8};
    for (uint16_t v : {uint16_t{0}, uint16_t{0}, uint16_t(s.wide - 1), uint16_t(s.tall - 1), uint16_t{72},
                       uint16_t{72}})
        testsupport::put16(file, v);
    file.resize(64, 0x33);  // header colours
    file.push_back(0);      // reserved
    file.push_back(1);      // planes
    testsupport::put16(file, s.wide);
    file.resize(128, 0);
    std::mt19937 random(s.wide * 131u + s.tall);
    const size_t size = blockSizeOf(s);
    for (size_t filled = 0; filled < size;) {
        starts->push_back(file.size());
        const size_t remaining = size - filled;
        const uint8_t value = static_cast<uint8_t>(random());
        if (s.overshoot && remaining <= 58) {
            file.push_back(static_cast<uint8_t>(0xC0 | (remaining + 5)));
            file.push_back(value);
            break;
        }
        if (static_cast<int>(random() % 100) < s.runShare) {
            const size_t length = std::min<size_t>(random() % 64, remaining);
            file.push_back(static_cast<uint8_t>(0xC0 | length));
            file.push_back(value);
            filled += length;
        } else {
            file.push_back(value % 0xC0);
            filled++;
        }
    }
    starts->push_back(file.size());
    file.push_back(12);
    for (int k = 0; k < 768; k++) file.push_back(static_cast<uint8_t>(k));
    return file;
}

// The plain reading of the packets.
uint8_t* plainPcxData(FILE* f, size_t size) {
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size));
    for (size_t index = 0; index < size;) {
        int value = std::fgetc(f);
        size_t length = 1;
        if (value != EOF && (value & 0xC0) == 0xC0) {
            length = static_cast<size_t>(value & 0x3F);
            value = std::fgetc(f);
        }
        if (value == EOF) {
            std::free(block);
            return nullptr;
        }
        length = std::min(length, size - index);
        std::memset(block + index, value, length);
        index += length;
    }
    return block;
}

using PcxData = std::function<uint8_t*(FILE*, nurv::pcxHeader*)>;

// Header through the library's reader, then `data`.
PictureRead pcxRead(const PcxShape& s, PcxData data) {
    return [&s, data](FILE* f, size_t* size) -> uint8_t* {
        *size = blockSizeOf(s);
        nurv::paletteEntry ega[16];
        nurv::pcxHeader h{};
        h.egaPalette = ega;
        const int8_t header = nurv::readImagePcxHeader(f, &h);
        std::free(h.reserved2);
        if (header != 0) {
            ADD_FAILURE() << "header refused: " << int{header};
            return nullptr;
        }
        return data(f, &h);
    };
}

class PcxDataPaths : public ::testing::TestWithParam<PcxShape> {};

TEST_P(PcxDataPaths, EveryCutReadsAsThePlainReadingDoes) {
    const PcxShape& s = GetParam();
    std::vector<size_t> starts;
    const Bytes file = pcxFile(s, &starts);
    // The start of every packet and every byte of the last 80 packets, where
    // the reader leaves off taking packets in bulk; every 4 KiB of the file;
    // the first packets; the file without its palette and the whole file.
    std::vector<size_t> edges = pageEdges(file.size());
    const size_t tail = starts.size() > 81 ? starts[starts.size() - 81] : 128;
    for (size_t k = 0; k < starts.size(); k++) {
        if (k < 8 || starts[k] >= tail || k % 97 == 0) edges.push_back(starts[k]);
    }
    for (size_t n = tail; n < starts.back(); n++) edges.push_back(n);
    // Both of the reader's ways: packets in bulk from the stream's read-ahead
    // (where the C library shows it) and one packet at a time through getc.
    for (bool plainReads : {false, true}) {
        SCOPED_TRACE(plainReads ? "packets through getc" : "packets from the read-ahead");
        nurv::usePlainReads(plainReads);
        compareAtEveryCut(file, around(edges, 128, file.size()), pcxRead(s, nurv::readImagePcxData),
                          pcxRead(s, [&s](FILE* f, nurv::pcxHeader*) { return plainPcxData(f, blockSizeOf(s)); }));
        nurv::usePlainReads(false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Classes, PcxDataPaths,
    ::testing::Values(PcxShape{"smallerThanALongRun", 7, 5, 50, false},
                      PcxShape{"small", 20, 14, 50, true},
                      PcxShape{"mostlySingleValues", 300, 220, 10, false},
                      PcxShape{"mostlyRuns", 300, 220, 90, true},
                      PcxShape{"evenMix", 320, 200, 50, false},
                      PcxShape{"onlySingleValues", 64, 64, 0, false},
                      PcxShape{"onlyRuns", 200, 100, 100, true}),
    [](const ::testing::TestParamInfo<PcxShape>& info) { return std::string(info.param.name); });

// --- allocations ---------------------------------------------------------------------

#ifdef NURV_TEST_ALLOCATOR_HOOKS
// Every allocation and release while `recording` is set; the hooks run inside
// the allocator, so they only fill fixed arrays.
struct AllocationLog {
    bool recording = false;
    int allocations = 0;
    size_t sizes[8] = {};
    const volatile void* blocks[8] = {};
    int releases = 0;
    const volatile void* released[8] = {};
};
AllocationLog allocationLog;

void onAllocate(const volatile void* block, size_t size) {
    AllocationLog& log = allocationLog;
    if (!log.recording) return;
    if (log.allocations < 8) {
        log.sizes[log.allocations] = size;
        log.blocks[log.allocations] = block;
    }
    log.allocations++;
}

void onRelease(const volatile void* block) {
    AllocationLog& log = allocationLog;
    if (!log.recording) return;
    if (log.releases < 8) log.released[log.releases] = block;
    log.releases++;
}

// `read` with its allocations recorded.
template <typename Record, typename Read>
uint8_t* recorded(Read read, FILE* f, Record* record) {
    allocationLog = AllocationLog{};
    allocationLog.recording = true;
    uint8_t* block = read(f, record);
    allocationLog.recording = false;
    return block;
}

// One allocation of exactly `size` bytes, released when the read refused.
void expectOneBlock(const Outcome& out, size_t size, const std::string& what) {
    const AllocationLog log = allocationLog;
    ASSERT_EQ(log.allocations, 1) << what;
    EXPECT_EQ(log.sizes[0], size) << what;
    if (out.read) {
        EXPECT_EQ(log.releases, 0) << what;
    } else {
        ASSERT_EQ(log.releases, 1) << what;
        EXPECT_EQ(log.released[0], log.blocks[0]) << what;
    }
}
#endif

// Whole, and cut short inside the last row or the last packets.
TEST(ReaderAllocations, OneBlockOfExactlyThePictureSize) {
#ifndef NURV_TEST_ALLOCATOR_HOOKS
    GTEST_SKIP() << "the allocator reports each allocation only in the sanitizer build";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocate, onRelease) != 0;
    ASSERT_TRUE(installed);
    const BmpShape bmps[] = {{"oneRead", 8, 1024, -70},  {"oneReadTurnedOver", 8, 1024, 64},
                             {"groups", 8, 1024, 70},    {"packedGroups", 4, 2001, -70},
                             {"longRows", 1, 560001, -2}};
    for (const BmpShape& s : bmps) {
        const Bytes file = bmpFile(s);
        DiskFile disk(file);
        const PictureRead read = bmpRead(s, [](FILE* f, nurv::bmpHeader* e) {
            return recorded(nurv::readImageBitmapData, f, e);
        });
        for (size_t length : {file.size(), pictureEnd(s) - strideOf(s) + 1}) {
            const Outcome out = readFrom(file, length, Source::disk, disk, read);
            expectOneBlock(out, blockSizeOf(s), std::string(s.name) + ", " + std::to_string(length) + " bytes");
        }
    }
    const PcxShape pcx{"evenMix", 320, 200, 50, false};
    std::vector<size_t> starts;
    const Bytes file = pcxFile(pcx, &starts);
    DiskFile disk(file);
    const PictureRead read = pcxRead(pcx, [](FILE* f, nurv::pcxHeader* h) {
        return recorded(nurv::readImagePcxData, f, h);
    });
    for (size_t length : {file.size(), starts[starts.size() - 3]}) {
        const Outcome out = readFrom(file, length, Source::disk, disk, read);
        expectOneBlock(out, blockSizeOf(pcx), "PCX, " + std::to_string(length) + " bytes");
    }
#endif
}

}  // namespace
