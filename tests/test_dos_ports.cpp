// The I/O ports: the DAC's index and colour registers, and the timer's
// channel 2 with port 61h driving the speaker.
#include <gtest/gtest.h>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

class Ports : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(Ports, DacIndexAdvancesPerTripleAndWrapsAfter255) {
    dos::outportb(0x3C8, 254);
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFF};
    for (uint8_t v : values) dos::outportb(0x3C9, v);
    const uint8_t* dac = dos::machine::dac();
    EXPECT_EQ(dac[3 * 254], 1);
    EXPECT_EQ(dac[3 * 254 + 2], 3);
    EXPECT_EQ(dac[3 * 255], 4);
    EXPECT_EQ(dac[3 * 255 + 2], 6);
    EXPECT_EQ(dac[0], 7);
    EXPECT_EQ(dac[1], 8);
    EXPECT_EQ(dac[2], 63);  // six bits
    EXPECT_EQ(dos::inportb(0x3C8), 1);

    dos::outportb(0x3C7, 255);
    EXPECT_EQ(dos::inportb(0x3C9), 4);
    EXPECT_EQ(dos::inportb(0x3C9), 5);
    EXPECT_EQ(dos::inportb(0x3C9), 6);
    EXPECT_EQ(dos::inportb(0x3C9), 7);
}

// Every front end shows a DAC value the same way: the full range reaches
// 0 and 255, steps stay even, and only the six bits the DAC holds count.
TEST(DacToEightBits, SpansTheWholeRangeEvenly) {
    EXPECT_EQ(dos::machine::dacToEightBits(0), 0);
    EXPECT_EQ(dos::machine::dacToEightBits(63), 255);
    EXPECT_EQ(dos::machine::dacToEightBits(32), 130);
    EXPECT_EQ(dos::machine::dacToEightBits(64 + 5), dos::machine::dacToEightBits(5));
    for (uint8_t v = 1; v < 64; ++v) {
        const int step = dos::machine::dacToEightBits(v) - dos::machine::dacToEightBits(static_cast<uint8_t>(v - 1));
        EXPECT_TRUE(step == 4 || step == 5) << "from " << v - 1 << " to " << int(v) << ": " << step;
    }
}

TEST_F(Ports, SpeakerFollowsTimerTwoAndPort61) {
    EXPECT_EQ(dos::inportb(0x61), 0);
    EXPECT_FALSE(dos::machine::speakerOn());
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 0x97);
    dos::outportb(0x42, 0x0A);  // 2711: 440 Hz
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 2711);
    dos::outportb(0x61, 0x31);
    EXPECT_FALSE(dos::machine::speakerOn());  // gated but not connected
    dos::outportb(0x61, 0x33);
    EXPECT_TRUE(dos::machine::speakerOn());
    EXPECT_EQ(dos::inportb(0x61), 0x33);
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 0);
    dos::outportb(0x42, 0);
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 65536);
}

}  // namespace
