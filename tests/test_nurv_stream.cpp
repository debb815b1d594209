// fskip: consumes n + 1 bytes, never stops early, never seeks. The
// read-ahead window: shows what getc would give next, and taking from it
// leaves the stream where as many getc calls would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "NURV/NURV.h"
#include "NURV/stream_peek.h"
#include "support/support.h"

namespace {

struct SkipCase {
    long available;     // bytes in the stream
    uint32_t n;
    long positionAfter;
    int nextByte;       // what fgetc gives afterwards
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << "Skip" << c.n << "Of" << c.available; }

class FskipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(FskipTest, ConsumesOneByteMoreThanAsked) {
    const SkipCase c = GetParam();
    std::vector<unsigned char> bytes;
    for (long k = 0; k < c.available; k++) bytes.push_back(static_cast<unsigned char>(k + 1));
    FILE* f = testsupport::openBytes(bytes);
    ASSERT_NE(f, nullptr);
    nurv::fskip(f, c.n);
    EXPECT_EQ(ftell(f), c.positionAfter);
    EXPECT_EQ(fgetc(f), c.nextByte);
    fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FskipTest,
    ::testing::Values(SkipCase{8, 0, 1, 2},   // n = 0 still takes one byte
                      SkipCase{8, 2, 3, 4},
                      SkipCase{8, 6, 7, 8},
                      SkipCase{1, 2, 1, EOF},  // runs past the end without harm
                      SkipCase{8, 0xFFFFFFFFu, 0, 1}),  // n + 1 wraps to 0
    ::testing::PrintToStringParamName());

// 10,000 bytes that differ from their neighbours, on disk and in memory.
std::vector<unsigned char> readAheadBytes() {
    std::vector<unsigned char> bytes(10000);
    for (size_t k = 0; k < bytes.size(); k++) bytes[k] = static_cast<unsigned char>(k * 7 + k / 251);
    return bytes;
}

class ReadAhead : public ::testing::TestWithParam<bool> {
protected:
    // A stream over readAheadBytes(): a file on disk, or memory.
    FILE* open() {
        const std::vector<unsigned char> bytes = readAheadBytes();
        if (!GetParam()) return testsupport::openBytes(bytes);
        const std::string path = testsupport::makeTempDir() + "/bytes";
        testsupport::writeFile(path, bytes);
        return std::fopen(path.c_str(), "rb");
    }
};

TEST_P(ReadAhead, TakingFromTheWindowMovesTheStreamAsGetcWould) {
    const std::vector<unsigned char> bytes = readAheadBytes();
    FILE* f = open();
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 3; k++) ASSERT_EQ(std::getc(f), bytes[k]);
    long at = 3;
    // Two windows, the first taken in part and then to its end; each must
    // hold the bytes getc would give next.
    for (int round = 0; round < 2; round++) {
        const nurv::bufferedBytes window = nurv::peekBuffered(f);
#if defined(__GLIBC__)
        ASSERT_LT(window.next, window.end) << "glibc shows what it has read ahead";
#endif
        const size_t held = size_t(window.end - window.next);
        ASSERT_LE(at + long(held), long(bytes.size()));
        EXPECT_TRUE(std::equal(window.next, window.end, bytes.begin() + at));
        const size_t taken = round == 0 ? held / 2 : held;
        nurv::takeBuffered(f, window.next + taken);
        at += long(taken);
        EXPECT_EQ(std::ftell(f), at);
        ASSERT_EQ(std::getc(f), bytes[size_t(at)]);  // at the window's end: a refill
        at++;
    }
    EXPECT_FALSE(std::feof(f));
    std::fclose(f);
}

TEST_P(ReadAhead, PlainReadsShowNothing) {
    FILE* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(std::getc(f), EOF);
    nurv::usePlainReads(true);
    const nurv::bufferedBytes window = nurv::peekBuffered(f);
    nurv::usePlainReads(false);
    EXPECT_EQ(window.next, window.end);
    EXPECT_EQ(std::ftell(f), 1);
    std::fclose(f);
}

INSTANTIATE_TEST_SUITE_P(Streams, ReadAhead, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "disk" : "memory");
                         });

}  // namespace
