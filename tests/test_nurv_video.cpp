// Video modes, pixel addressing and the palette of the device layer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"

namespace {

using dos::headless::PortWrite;

// Every test starts in mode 0x13 with an empty port log, so the port writes of that mode set are
// not seen.
class Video : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::reset();
        nurv::setVideo(0x13);
        dos::headless::clearPortLog();
    }

    // A copy of the whole VGA window, including bytes past the displayed frame, for
    // before-and-after comparison.
    static std::vector<uint8_t> window() {
        const uint8_t* w = dos::machine::vgaWindow();
        return std::vector<uint8_t>(w, w + dos::machine::VGA_WINDOW_SIZE);
    }
};

TEST_F(Video, PointersReachTheMachinesMemory) {
    EXPECT_EQ(nurv::videoMemory, dos::memory(0xA000, 0));
    EXPECT_EQ(nurv::textMemory, dos::memory(0xB800, 0));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(nurv::clock), dos::memory(0x0040, 0x006C));
    // The two shifts add up to a row's width: (y << 8) + (y << 6) = 320 * y.
    EXPECT_EQ(nurv::videoShift1, 8);
    EXPECT_EQ(nurv::videoShift2, 6);
}

TEST_F(Video, ClockReadsTheLowHalfOfTheTickCount) {
    // The low half is 0xFFF0; the checks use GE rather than EQ because ticks may go on between
    // setting and reading.
    dos::machine::setTicks(0x0012FFF0);
    nurv::getVideo();  // a call into the machine brings the count up to date
    uint16_t t = *nurv::clock;
    EXPECT_GE(t, 0xFFF0);
    // The change of the high half from 0x12 to 0x34 is invisible through the 16-bit pointer: only
    // 5 remains, plus any ticks since.
    dos::machine::setTicks(0x00340005);
    nurv::getVideo();
    EXPECT_GE(*nurv::clock, 5);
    EXPECT_LT(*nurv::clock, 100);
}

TEST_F(Video, PixelOffsetsWrapAt16Bits) {
    struct Case {
        uint16_t x, y;
        uint32_t offset;
    };
    // The offset is (y * 320 + x) mod 65536: y = 205 gives 65600, so 64; (256, 204) gives 65280 +
    // 256 = 65536, so 0; (0, 65535) gives 20971200, so 65216.
    const Case cases[] = {
        {0, 0, 0},        {319, 199, 63999}, {320, 0, 320},    {0, 1, 320},       {0, 205, 64},
        {100, 205, 164},  {0, 204, 65280},   {255, 204, 65535}, {256, 204, 0},    {65535, 0, 65535},
        {65535, 1, 319},  {0, 65535, 65216},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> before = window();
        nurv::plotPixel(c.x, c.y, 0xC5);
        std::vector<uint8_t> after = window();
        // Only the byte at the offset may change, so a write landing anywhere else in the window
        // fails.
        for (uint32_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], i == c.offset ? 0xC5 : before[i])
                << "plotPixel(" << c.x << ", " << c.y << ") at offset " << i;
        EXPECT_EQ(nurv::fetchPixel(c.x, c.y), 0xC5);
        // Writing 0 through the linear offset clears what plotPixel set, showing that both calls
        // reach the same byte.
        nurv::plotLinearPixel(uint16_t(c.offset), 0);
        EXPECT_EQ(nurv::fetchPixel(c.x, c.y), 0);
    }
}

TEST_F(Video, FetchReadsWhatEitherPlotWrote) {
    nurv::plotPixel(17, 33, 9);
    EXPECT_EQ(nurv::fetchPixel(17, 33), 9);
    nurv::plotLinearPixel(320 * 150 + 301, 200);
    EXPECT_EQ(nurv::fetchPixel(301, 150), 200);
}

TEST_F(Video, UndisplayedTailDoesNotReachTheFrame) {
    std::vector<uint8_t> shown(dos::machine::vgaWindow(), dos::machine::vgaWindow() + dos::machine::FRAME_SIZE);
    // Offsets from 64000 to 65535 are in the window but past the frame's bytes; writing them must
    // leave the frame as it was, while the window still keeps them.
    for (uint32_t pos = 64000; pos <= 65535; ++pos) nurv::plotLinearPixel(uint16_t(pos), 77);
    EXPECT_EQ(std::memcmp(shown.data(), dos::machine::vgaWindow(), shown.size()), 0);
    EXPECT_EQ(dos::machine::vgaWindow()[65535], 77);
}

TEST_F(Video, SetVideoReturnsThePreviousMode) {
    // After a reset the machine is in mode 0x03, the state that the fixture's switch to 0x13
    // replaced.
    dos::headless::reset();
    EXPECT_EQ(nurv::getVideo(), 0x03);
    dos::machine::vgaWindow()[5] = 4;
    EXPECT_EQ(nurv::setVideo(0x13), 0x03);
    EXPECT_EQ(nurv::getVideo(), 0x13);
    EXPECT_EQ(dos::machine::vgaWindow()[5], 0);  // the mode set cleared the frame
    EXPECT_EQ(nurv::setVideo(0x03), 0x13);
    EXPECT_EQ(dos::machine::videoMode(), 0x03);
    // What the last request left in the blocks.
    EXPECT_EQ(nurv::in.h.ah, 0x00);
    EXPECT_EQ(nurv::in.h.al, 0x03);
}

TEST_F(Video, RequestsKeepRegistersTheyDoNotSet) {
    // Values that the video query does not set; they must come back in out unchanged, and in must
    // not be altered by the call.
    nurv::in.x.cx = 0x4242;
    nurv::in.x.di = 0x0102;
    nurv::getVideo();
    EXPECT_EQ(nurv::out.x.cx, 0x4242);
    EXPECT_EQ(nurv::out.x.di, 0x0102);
    EXPECT_EQ(nurv::out.h.ah, 80);
    EXPECT_EQ(nurv::in.x.cx, 0x4242);
}

TEST_F(Video, SetPaletteWritesIndexZeroThenSixBitComponents) {
    // Components are shifted right by two to fit six bits: 255 becomes 63, 128 becomes 32, 3
    // becomes 0, 4 and 7 become 1, and 252 becomes 63.
    nurv::paletteEntry pal[2] = {{255, 128, 3}, {4, 7, 252}};
    nurv::setPalette(pal, 2);
    const std::vector<PortWrite>& log = dos::headless::portLog();
    // One write of index 0 to port 0x3C8, then three component writes to 0x3C9 for each entry, in
    // the order given.
    const PortWrite expected[] = {{0x3C8, 0},  {0x3C9, 63}, {0x3C9, 32}, {0x3C9, 0},
                                  {0x3C9, 1},  {0x3C9, 1},  {0x3C9, 63}};
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].port, expected[i].port) << i;
        EXPECT_EQ(log[i].value, expected[i].value) << i;
    }
    const uint8_t* dac = dos::machine::dac();
    EXPECT_EQ(dac[0], 63);
    EXPECT_EQ(dac[1], 32);
    EXPECT_EQ(dac[2], 0);
    EXPECT_EQ(dac[5], 63);
}

TEST_F(Video, SetPaletteLeavesTheColoursItIsNotGiven) {
    std::vector<uint8_t> before(dos::machine::dac(), dos::machine::dac() + 768);
    // Zero entries still write the starting index; no component follows, so the DAC is unchanged.
    nurv::setPalette(nullptr, 0);
    ASSERT_EQ(dos::headless::portLog().size(), 1u);
    EXPECT_EQ(dos::headless::portLog()[0].port, 0x3C8);
    EXPECT_EQ(std::memcmp(before.data(), dos::machine::dac(), 768), 0);

    nurv::paletteEntry one = {40, 40, 40};
    nurv::setPalette(&one, 1);
    // 40 >> 2 = 10, and only the first three DAC bytes change.
    EXPECT_EQ(dos::machine::dac()[0], 10);
    EXPECT_EQ(std::memcmp(before.data() + 3, dos::machine::dac() + 3, 765), 0);
}

TEST_F(Video, MoreThan256EntriesWrapToColourZero) {
    // Entry 256 comes after 255 and lands on colour 0 again, replacing 100 >> 2 = 25 with 200, 204
    // and 208 shifted to 50, 51 and 52; colour 1 keeps 8 >> 2 = 2.
    std::vector<nurv::paletteEntry> pal(257, nurv::paletteEntry{8, 8, 8});
    pal[0] = {100, 100, 100};
    pal[256] = {200, 204, 208};
    nurv::setPalette(pal.data(), 257);
    EXPECT_EQ(dos::machine::dac()[0], 50);
    EXPECT_EQ(dos::machine::dac()[1], 51);
    EXPECT_EQ(dos::machine::dac()[2], 52);
    EXPECT_EQ(dos::machine::dac()[3], 2);
}

}  // namespace
