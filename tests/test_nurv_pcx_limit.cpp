// The PCX data reader's ceiling, the readers' one pixel ceiling of
// 67,108,864 bytes: a block of exactly that size is decoded whole, and one
// row or column more is refused before a byte is read. Builds made for
// fuzzing lower the ceiling; this is the one every other build keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "NURV/FILE/PCX.h"
#include "NURV/FILE/picture_ceiling.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint64_t kLargestBlock = nurv::maxPicturePixels;
static_assert(kLargestBlock == 8192 * 8192, "the cases below stand at 8192 x 8192");

// Runs of 63 that fill `size` bytes: the first run of 1s, the last of 2s
// (cut where the block ends), 0s between.
Bytes runsFilling(uint64_t size) {
    const uint64_t packets = (size + 62) / 63;
    Bytes data;
    data.reserve(packets * 2);
    for (uint64_t k = 0; k < packets; k++) {
        data.push_back(0xFF);
        data.push_back(k == 0 ? 1 : k + 1 == packets ? 2 : 0);
    }
    return data;
}

struct LimitCase {
    const char* name;
    uint16_t xEnd;
    uint16_t yEnd;
    bool read;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PcxDataLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PcxDataLimit, LargestBlockIsReadAndOneLineMoreIsRefused) {
    const LimitCase& c = GetParam();
    const Bytes data = runsFilling(kLargestBlock);
    FILE* f = testsupport::openBytes(data);
    nurv::pcxHeader p{};
    p.xEnd = c.xEnd;
    p.yEnd = c.yEnd;
    uint8_t* block = nurv::readImagePcxData(f, &p);
    if (!c.read) {
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(std::ftell(f), 0);
    } else {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[0], 1);
        EXPECT_EQ(block[62], 1);
        EXPECT_EQ(block[63], 0);
        // 67,108,864 is 63 * 1,065,220 + 4: the last run keeps 4 of its 63.
        EXPECT_EQ(block[kLargestBlock - 5], 0);
        EXPECT_EQ(block[kLargestBlock - 4], 2);
        EXPECT_EQ(block[kLargestBlock - 1], 2);
        EXPECT_EQ(std::ftell(f), static_cast<long>(data.size()));
    }
    std::free(block);
    std::fclose(f);
}

INSTANTIATE_TEST_SUITE_P(Ceiling, PcxDataLimit,
                         ::testing::Values(LimitCase{"largestBlock", 8191, 8191, true},
                                           LimitCase{"oneRowMore", 8191, 8192, false},
                                           LimitCase{"oneColumnMore", 8192, 8191, false},
                                           LimitCase{"widestRowsAtTheLimit", 65535, 1023, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
