// Power-on puts every device back whole, even one caught halfway through a
// multi-step sequence: a DAC triple half written or read, a timer count
// waiting for its high byte, a pointer moved with a button held, a key
// whose scan code getch has yet to give.
#include <gtest/gtest.h>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

using dos::REGS;

REGS mouseRequest(uint16_t function) {
    REGS in{}, out{};
    in.x.ax = function;
    dos::int86(0x33, &in, &out);
    return out;
}

class PowerOn : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(PowerOn, DacIndexesStartAgainAtColourZeroRed) {
    dos::outportb(0x3C8, 7);
    dos::outportb(0x3C9, 1);  // red of colour 7; green comes next
    dos::outportb(0x3C7, 9);
    dos::inportb(0x3C9);  // red of colour 9; green comes next
    dos::headless::reset();

    EXPECT_EQ(dos::inportb(0x3C7), 0);  // no index written yet
    EXPECT_EQ(dos::inportb(0x3C8), 0);
    dos::outportb(0x3C9, 10);
    dos::outportb(0x3C9, 20);
    dos::outportb(0x3C9, 30);
    EXPECT_EQ(dos::inportb(0x3C8), 1);
    const uint8_t* dac = dos::machine::dac();
    EXPECT_EQ(dac[0], 10);
    EXPECT_EQ(dac[1], 20);
    EXPECT_EQ(dac[2], 30);
    EXPECT_EQ(dos::inportb(0x3C9), 10);  // read index 0, red
    EXPECT_EQ(dos::inportb(0x3C9), 20);
}

TEST_F(PowerOn, TimerTakesALowByteFirstAndTheSpeakerIsSilent) {
    dos::outportb(0x43, 0x96);  // channel 2, low byte only
    dos::outportb(0x42, 0x10);
    dos::outportb(0x43, 0xB6);  // channel 2, low then high
    dos::outportb(0x42, 0x34);  // a high byte is awaited
    dos::inportb(0x42);         // the next read would give the high byte
    dos::outportb(0x61, 0x03);
    ASSERT_TRUE(dos::machine::speakerOn());
    dos::headless::reset();

    EXPECT_FALSE(dos::machine::speakerOn());
    EXPECT_EQ(dos::inportb(0x61), 0);
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 65536);  // count 0
    dos::outportb(0x42, 0x97);  // low byte, not the awaited high one
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 65536);
    dos::outportb(0x42, 0x0A);
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 2711);
    EXPECT_EQ(dos::inportb(0x42), 0x97);  // low byte first
    EXPECT_EQ(dos::inportb(0x42), 0x0A);
}

TEST_F(PowerOn, MouseDriverIsAtTheCornerWithNoButtonsMotionOrCursor) {
    mouseRequest(0x00);
    mouseRequest(0x01);
    ASSERT_TRUE(dos::machine::mouseCursorShown());
    dos::machine::setMouse(300, 100, 1);  // motion the driver has not reported
    dos::headless::reset();

    EXPECT_FALSE(dos::machine::mouseCursorShown());
    REGS status = mouseRequest(0x03);
    EXPECT_EQ(status.x.bx, 0);
    EXPECT_EQ(status.x.cx, 0);
    EXPECT_EQ(status.x.dx, 0);
    REGS motion = mouseRequest(0x0B);
    EXPECT_EQ(motion.x.cx, 0);
    EXPECT_EQ(motion.x.dx, 0);
    mouseRequest(0x01);  // show counter back at -1: one show makes it 0
    EXPECT_TRUE(dos::machine::mouseCursorShown());
}

TEST_F(PowerOn, KeyboardHoldsNoKeyAndNoHalfTakenOne) {
    dos::machine::pushKey(0, 72);  // arrow up: 0, then 72
    dos::machine::pushKey('a', 30);
    ASSERT_EQ(dos::getch(), 0);
    dos::headless::reset();

    EXPECT_FALSE(dos::machine::keyWaiting());
    EXPECT_EQ(dos::kbhit(), 0);
    dos::machine::pushKey('b', 48);
    EXPECT_EQ(dos::getch(), 'b');
    EXPECT_FALSE(dos::machine::keyWaiting());
}

}  // namespace
