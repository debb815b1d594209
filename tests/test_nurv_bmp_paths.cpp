// The BMP pixel reader against the plain reading of the same files: every
// byte through fgetc, the pixels taken from the top bits down, the filler
// passed over with fskip. Whatever way the reader takes through a picture (the
// whole picture in one read, rows a group at a time, rows longer than it reads
// at once), the block, the bytes consumed, the stream's position and end flag
// and the verdict on a file cut short must be the plain reading's. Pictures of
// every class (1, 2, 4 and 8 bits; rows with and without filler; bottom-up and
// top-down; a few rows, many groups of rows, very long rows), whole and cut at
// every row edge and around every 4 KiB boundary, from memory, from a file on
// disk and from a stream that hands out a few hundred bytes a read and cannot
// seek.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "NURV/FILE/BMP.h"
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
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

struct Shape {
    const char* name;
    uint16_t bits;
    int32_t wide;
    int32_t tall;  // negative: stored top row first
};

void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.wide << " x " << s.tall << ", " << s.bits << " bits";
}

uint32_t rowsOf(const Shape& s) { return static_cast<uint32_t>(s.tall < 0 ? -s.tall : s.tall); }
size_t rowBytesOf(const Shape& s) { return (static_cast<size_t>(s.wide) * s.bits + 7) / 8; }
size_t strideOf(const Shape& s) { return (rowBytesOf(s) + 3) / 4 * 4; }
size_t pixelStart(const Shape& s) { return 14 + 40 + (size_t{4} << s.bits); }
size_t pictureEnd(const Shape& s) { return pixelStart(s) + strideOf(s) * rowsOf(s); }

// Header, full colour table, the rows as random bytes (filler and the unused
// bits of a row's last byte included, so that a reader taking them for pixels
// shows), then a few bytes that belong to whatever follows the picture.
Bytes pictureFile(const Shape& s) {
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

// The plain reading, from the first byte of the first row.
uint8_t* plainRead(FILE* f, const Shape& s) {
    const uint32_t rows = rowsOf(s);
    const size_t columns = static_cast<size_t>(s.wide);
    const size_t filler = strideOf(s) - rowBytesOf(s);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(columns * rows));
    for (uint32_t r = 0; r < rows; r++) {
        uint8_t* row = block + (s.tall < 0 ? r : rows - 1 - r) * columns;
        int byte = 0;
        for (size_t x = 0; x < columns; x++) {
            const size_t bit = x * s.bits % 8;
            if (bit == 0 && (byte = fgetc(f)) == EOF) {
                std::free(block);
                return nullptr;
            }
            row[x] = static_cast<uint8_t>((byte >> (8 - s.bits - bit)) & ((1 << s.bits) - 1));
        }
        if (filler != 0) nurv::fskip(f, static_cast<uint32_t>(filler - 1));
    }
    return block;
}

using PixelReader = uint8_t* (*)(FILE*, const Shape&);

uint8_t* readerUnderTest(FILE* f, const Shape& s) {
    nurv::bmpHeader e{};
    e.wide = s.wide;
    e.tall = s.tall;
    e.bitsPerPixel = s.bits;
    e.compression = 0;
    return nurv::readImageBitmapData(f, &e);
}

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

enum class Source { memory, disk, trickle };
const Source kSources[] = {Source::memory, Source::disk, Source::trickle};
const char* sourceName(Source k) {
    return k == Source::memory ? "memory" : k == Source::disk ? "disk" : "trickle";
}

// What a pixel read leaves behind.
struct Outcome {
    bool read = false;
    Bytes block;
    long position = -1;  // -1 where the stream cannot tell
    bool atEnd = false;
    Bytes rest;          // every byte the stream still holds
    int seeks = 0;
};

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
    if (fast.rest.size() != plain.rest.size())
        return std::to_string(fast.rest.size()) + " bytes left, plain reading left " +
               std::to_string(plain.rest.size());
    if (fast.seeks != 0) return std::to_string(fast.seeks) + " seeks";
    return "";
}

// A file on disk whose length the test sets for each cut.
class DiskFile {
public:
    explicit DiskFile(const Bytes& whole) : path_(testsupport::makeTempDir() + "/picture.bmp") {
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

// Reads the header and the colour table with the library's readers, then
// the pixels with `pixels`, from the first `length` bytes of `file`.
Outcome readPicture(const Shape& s, const Bytes& file, size_t length, Source source, DiskFile& disk,
                    PixelReader pixels) {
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
    nurv::bmpHeader e{};
    nurv::paletteEntry* palette = nullptr;
    if (nurv::readImageBitmapHeader(f, &e) == 0) palette = nurv::readImageBitmapPalette(f, &e);
    if (!palette) {
        ADD_FAILURE() << "header or colour table refused";
        std::fclose(f);
        return out;
    }
    std::free(palette);
    uint8_t* block = pixels(f, s);
    out.read = block != nullptr;
    if (block) out.block.assign(block, block + static_cast<size_t>(s.wide) * rowsOf(s));
    std::free(block);
    out.seeks = trickle.seeks;
    if (source != Source::trickle) out.position = std::ftell(f);
    out.atEnd = std::feof(f) != 0;
    for (int c; (c = std::fgetc(f)) != EOF;) out.rest.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

// Lengths to cut the file at: every row's start and the end of its pixels,
// every 16 KiB into a row (a long row is read in pieces) and every 4 KiB
// boundary of the file (where a stream's buffer is refilled), a byte either
// side of each; and the whole file.
std::vector<size_t> cuts(const Shape& s, size_t fileSize) {
    std::vector<size_t> edges;
    const size_t start = pixelStart(s);
    const size_t rowBytes = rowBytesOf(s);
    for (size_t r = 0; r <= rowsOf(s); r++) {
        const size_t row = start + r * strideOf(s);
        edges.push_back(row);
        edges.push_back(row + rowBytes);
        for (size_t into = 16384; into < rowBytes; into += 16384) edges.push_back(row + into);
    }
    for (size_t page = 4096; page < fileSize; page += 4096) edges.push_back(page);
    std::vector<size_t> at = {fileSize};
    for (size_t edge : edges) {
        for (size_t n : {edge - 1, edge, edge + 1}) {
            if (n >= start && n <= fileSize) at.push_back(n);
        }
    }
    std::sort(at.begin(), at.end(), std::greater<>());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

class BmpPixelPaths : public ::testing::TestWithParam<Shape> {};

TEST_P(BmpPixelPaths, EveryCutReadsAsThePlainReadingDoes) {
    const Shape& s = GetParam();
    const Bytes file = pictureFile(s);
    DiskFile disk(file);
    int read = 0, refused = 0;
    for (size_t length : cuts(s, file.size())) {
        // The plain reading fares the same from every source; it is read
        // from memory once.
        const Outcome plain = readPicture(s, file, length, Source::memory, disk, plainRead);
        for (Source source : kSources) {
            Outcome fast = readPicture(s, file, length, source, disk, readerUnderTest);
            // Only the trickle stream cannot tell its position; its rest tells.
            if (source == Source::trickle) fast.position = plain.position;
            const std::string d = difference(fast, plain);
            if (!d.empty()) {
                ADD_FAILURE() << "cut at " << length << " of " << file.size() << ", "
                              << sourceName(source) << " stream: " << d;
                return;
            }
        }
        (plain.read ? read : refused)++;
    }
    // The cuts include files that hold the whole picture (with and without
    // the last row's filler, and with more behind it) and files that do not.
    EXPECT_GE(read, 3);
    EXPECT_GE(refused, 1);
}

// Classes of picture; the last column says which way the reader is expected
// to take, for whoever reads a failure.
INSTANTIATE_TEST_SUITE_P(
    Classes, BmpPixelPaths,
    ::testing::Values(
        Shape{"eightBitsNoFillerBottomUp", 8, 8, 5},      // rows a group at a time
        Shape{"eightBitsNoFillerTopDown", 8, 8, -5},      // the picture in one read
        Shape{"eightBitsFillerBottomUp", 8, 5, 4},        // 3 filler bytes a row
        Shape{"eightBitsFillerTopDown", 8, 7, -4},        // 1 filler byte a row
        Shape{"fourBitsOddWidth", 4, 3, 5},               // half a byte unused, 2 filler
        Shape{"fourBitsTopDown", 4, 9, -3},
        Shape{"fourBitsNoFiller", 4, 8, 3},
        Shape{"twoBits", 2, 5, 3},
        Shape{"twoBitsTopDown", 2, 13, -2},
        Shape{"oneBit", 1, 10, 4},
        Shape{"oneBitNoFiller", 1, 32, 2},
        Shape{"oneBitTopDown", 1, 33, -3},
        Shape{"eightBitsExactGroups", 8, 1001, 130},      // rows of 1,004 bytes
        Shape{"eightBitsNoFillerManyGroups", 8, 1024, 131},
        Shape{"eightBitsNoFillerTopDownLarge", 8, 1024, -70},
        Shape{"fourBitsManyGroupsTopDown", 4, 2001, -70},
        Shape{"oneBitManyGroups", 1, 8001, 70},
        Shape{"eightBitsLongRows", 8, 70001, 3},          // rows longer than one read
        Shape{"eightBitsLongRowsTopDown", 8, 70000, -2},
        Shape{"fourBitsLongRows", 4, 140003, 2},
        Shape{"twoBitsLongRows", 2, 280001, 2},
        Shape{"oneBitLongRowsTopDown", 1, 560001, -2}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// --- allocations ----------------------------------------------------------------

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

// The reader with its allocations recorded.
uint8_t* recordedReader(FILE* f, const Shape& s) {
    allocationLog = AllocationLog{};
    allocationLog.recording = true;
    uint8_t* block = readerUnderTest(f, s);
    allocationLog.recording = false;
    return block;
}
#endif

TEST(BmpPixelAllocations, OneBlockOfExactlyThePictureSize) {
#ifndef NURV_TEST_ALLOCATOR_HOOKS
    GTEST_SKIP() << "the allocator reports each allocation only in the sanitizer build";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocate, onRelease) != 0;
    ASSERT_TRUE(installed);
    const Shape shapes[] = {{"topDown", 8, 1024, -70}, {"groups", 4, 2001, -70}, {"longRows", 1, 560001, -2}};
    for (const Shape& s : shapes) {
        const Bytes file = pictureFile(s);
        DiskFile disk(file);
        // The whole file, then one cut short inside the last row's pixels.
        for (size_t length : {file.size(), pictureEnd(s) - strideOf(s)}) {
            const Outcome out = readPicture(s, file, length, Source::disk, disk, recordedReader);
            const AllocationLog log = allocationLog;
            ASSERT_EQ(log.allocations, 1) << s.name << ", " << length << " bytes";
            EXPECT_EQ(log.sizes[0], static_cast<size_t>(s.wide) * rowsOf(s)) << s.name;
            if (out.read) {
                EXPECT_EQ(log.releases, 0) << s.name;
            } else {
                ASSERT_EQ(log.releases, 1) << s.name << ", " << length << " bytes";
                EXPECT_EQ(log.released[0], log.blocks[0]) << s.name;
            }
        }
    }
#endif
}

}  // namespace
