// fskip: consumes n + 1 bytes, never stops early, never seeks.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "NURV/NURV.h"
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

}  // namespace
