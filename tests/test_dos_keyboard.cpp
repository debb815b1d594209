// The BIOS keyboard buffer, kbhit and getch.
#include <gtest/gtest.h>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    // Resetting before each test empties the keyboard buffer, so every test starts with kbhit at
    // zero and no half-taken key.
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(Keyboard, KeysComeOutInOrder) {
    EXPECT_EQ(dos::kbhit(), 0);
    dos::headless::pushText("qQ");
    // Escape is pushed with its character, so a single getch returns 27 and its scan code is never
    // handed out, unlike the arrows below.
    dos::headless::pushKey(dos::KEY_ESC, dos::SCAN_ESC);
    EXPECT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(dos::getch(), 'Q');
    EXPECT_EQ(dos::getch(), dos::KEY_ESC);
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(Keyboard, KeyWithoutCharacterGivesZeroThenItsScanCode) {
    const uint8_t arrows[] = {dos::SCAN_UP, dos::SCAN_DOWN, dos::SCAN_LEFT, dos::SCAN_RIGHT};
    // Keys without a character are pushed as extended keys: getch first yields KEY_EXTENDED (0),
    // and the scan code waits for the next call.
    for (uint8_t scan : arrows) dos::headless::pushExtendedKey(scan);
    dos::headless::pushKey('x');
    for (uint8_t scan : arrows) {
        EXPECT_EQ(dos::getch(), dos::KEY_EXTENDED);
        EXPECT_NE(dos::kbhit(), 0) << "the scan code still waits";
        EXPECT_EQ(dos::getch(), scan);
    }
    EXPECT_EQ(dos::getch(), 'x');
}

TEST_F(Keyboard, BufferHoldsSixteenKeysAndLosesTheRest) {
    for (int i = 0; i < dos::machine::KEYBOARD_BUFFER_SIZE; ++i)
        EXPECT_TRUE(dos::headless::pushKey(uint8_t('a' + i), 0)) << i;
    // All KEYBOARD_BUFFER_SIZE pushes succeeded, so this one returns false and '!' is dropped.
    EXPECT_FALSE(dos::headless::pushKey('!', 0));
    // The reads give 'a' through 'p' in push order; kbhit then reads zero, showing that '!' never
    // entered the buffer.
    for (int i = 0; i < dos::machine::KEYBOARD_BUFFER_SIZE; ++i) EXPECT_EQ(dos::getch(), 'a' + i);
    EXPECT_EQ(dos::kbhit(), 0);
    // Room again once read, and the ring keeps its order across the wrap.
    EXPECT_TRUE(dos::headless::pushKey('y', 0));
    EXPECT_TRUE(dos::headless::pushKey('z', 0));
    EXPECT_EQ(dos::getch(), 'y');
    EXPECT_EQ(dos::getch(), 'z');
}

}  // namespace
