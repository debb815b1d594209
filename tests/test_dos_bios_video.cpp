// The BIOS video service behind interrupt 10h: the current mode, setting a
// mode, mode 13h's cleared window and default palette.
#include <gtest/gtest.h>

#include <cstring>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "support/registers.h"

namespace {

using dos::REGS;

using testsupport::distinctRegisters;

// Each test starts from dos::headless::reset(), so a mode, frame byte or DAC value set by an
// earlier test cannot leak into the next one.
class BiosVideo : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(BiosVideo, VideoModeRequestsAnswerInAlAndAhAndLeaveTheRestAlone) {
    // Every input register holds its own value, so any register the service writes shows up as a
    // mismatch below.
    REGS in = distinctRegisters(), out{};
    // AH=0Fh asks for the current mode; after reset it answers mode 3 in AL and 80 columns in AH.
    in.h.ah = 0x0F;
    dos::int86(0x10, &in, &out);
    EXPECT_EQ(out.h.al, 0x03);
    EXPECT_EQ(out.h.ah, 80);
    EXPECT_EQ(out.x.bx, 0x2222);
    EXPECT_EQ(out.x.cx, 0x3333);
    EXPECT_EQ(out.x.dx, 0x4444);
    EXPECT_EQ(out.x.si, 0x5555);
    EXPECT_EQ(out.x.di, 0x6666);
    EXPECT_EQ(out.x.cflag, 0x7777);
    EXPECT_EQ(out.x.flags, 0x8888);

    // AH=0 selects the set-mode service and AL=13h the mode; this call must hand every register
    // back exactly as given, which the memcmp over the whole REGS checks.
    in.x.ax = 0x0013;
    REGS setOut{};
    dos::int86(0x10, &in, &setOut);
    EXPECT_EQ(std::memcmp(&setOut, &in, sizeof in), 0);
    EXPECT_EQ(dos::machine::videoMode(), 0x13);
}

TEST_F(BiosVideo, Mode13ClearsTheWholeWindowAndLoadsTheDefaultPalette) {
    uint8_t* vga = dos::machine::vgaWindow();
    // The window is filled with 0x77, and all 768 DAC bytes (256 colours times 3) are set to 9
    // through index port 3C8h and data port 3C9h. This way both the clearing and the palette load
    // are visible.
    std::memset(vga, 0x77, dos::machine::VGA_WINDOW_SIZE);
    dos::outportb(0x3C8, 0);
    for (int i = 0; i < 768; ++i) dos::outportb(0x3C9, 9);
    REGS in{}, out{};
    in.x.ax = 0x0013;
    dos::int86(0x10, &in, &out);
    for (uint32_t i = 0; i < dos::machine::VGA_WINDOW_SIZE; ++i) ASSERT_EQ(vga[i], 0) << "offset " << i;

    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    // Sampled colours of the default palette in 6-bit values (0 to 63); entries 248 to 255 read as
    // black.
    const Entry entries[] = {
        {0, 0, 0, 0},     {1, 0, 0, 42},     {6, 42, 21, 0},   {7, 42, 42, 42}, {8, 21, 21, 21},
        {15, 63, 63, 63}, {16, 0, 0, 0},     {23, 24, 24, 24}, {31, 63, 63, 63}, {32, 0, 0, 63},
        {36, 63, 0, 63},  {40, 63, 0, 0},    {44, 63, 63, 0},  {48, 0, 63, 0},  {52, 0, 63, 63},
        {55, 0, 16, 63},  {56, 31, 31, 63},  {80, 45, 45, 63}, {104, 0, 0, 28}, {176, 0, 0, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},   {255, 0, 0, 0},
    };
    // The DAC is 3 bytes per colour in red, green, blue order, so colour n starts at 3 * n.
    const uint8_t* dac = dos::machine::dac();
    for (const Entry& e : entries) {
        EXPECT_EQ(dac[3 * e.index], e.r) << "colour " << e.index;
        EXPECT_EQ(dac[3 * e.index + 1], e.g) << "colour " << e.index;
        EXPECT_EQ(dac[3 * e.index + 2], e.b) << "colour " << e.index;
    }
}

TEST_F(BiosVideo, ModeNumberWithBit7KeepsTheFrame) {
    dos::machine::vgaWindow()[100] = 42;
    REGS in{}, out{};
    // 0x93 is 13h with bit 7 set: the mode becomes 13h but the frame is not cleared, so byte 100
    // keeps its 42.
    in.x.ax = 0x0093;
    dos::int86(0x10, &in, &out);
    EXPECT_EQ(dos::machine::videoMode(), 0x13);
    EXPECT_EQ(dos::machine::vgaWindow()[100], 42);
}

}  // namespace
