// The BIOS keyboard buffer, kbhit and getch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(Keyboard, KeysComeOutInOrder) {
    EXPECT_EQ(dos::kbhit(), 0);
    dos::headless::pushText("qQ");
    dos::headless::pushKey(27, 1);
    EXPECT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_EQ(dos::getch(), 'Q');
    EXPECT_EQ(dos::getch(), 27);
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(Keyboard, KeyWithoutCharacterGivesZeroThenItsScanCode) {
    const uint8_t arrows[] = {72, 80, 75, 77};
    for (uint8_t scan : arrows) dos::headless::pushExtendedKey(scan);
    dos::headless::pushKey('x');
    for (uint8_t scan : arrows) {
        EXPECT_EQ(dos::getch(), 0);
        EXPECT_NE(dos::kbhit(), 0) << "the scan code still waits";
        EXPECT_EQ(dos::getch(), scan);
    }
    EXPECT_EQ(dos::getch(), 'x');
}

TEST_F(Keyboard, BufferHoldsSixteenKeysAndLosesTheRest) {
    for (int i = 0; i < dos::machine::KEYBOARD_BUFFER_SIZE; ++i)
        EXPECT_TRUE(dos::machine::pushKey(uint8_t('a' + i), 0)) << i;
    EXPECT_FALSE(dos::machine::pushKey('!', 0));
    for (int i = 0; i < dos::machine::KEYBOARD_BUFFER_SIZE; ++i) EXPECT_EQ(dos::getch(), 'a' + i);
    EXPECT_EQ(dos::kbhit(), 0);
    // Room again once read, and the ring keeps its order across the wrap.
    EXPECT_TRUE(dos::machine::pushKey('y', 0));
    EXPECT_TRUE(dos::machine::pushKey('z', 0));
    EXPECT_EQ(dos::getch(), 'y');
    EXPECT_EQ(dos::getch(), 'z');
}

TEST_F(Keyboard, GetchWithNothingToWaitForFailsLoudly) {
    try {
        dos::getch();
        FAIL() << "getch returned without a key";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("onPoll"), std::string::npos) << e.what();
    }
}

TEST_F(Keyboard, GetchKeepsPollingTheCallbackUntilAKeyArrives) {
    int polls = 0;
    dos::headless::onPoll([&] {
        if (++polls == 50) dos::headless::pushKey('k');
    });
    EXPECT_EQ(dos::getch(), 'k');
    EXPECT_EQ(polls, 50);
}

TEST_F(Keyboard, GetchGivesUpOnACallbackThatNeverPushesAKey) {
    dos::headless::onPoll([] {});
    EXPECT_THROW(dos::getch(), std::logic_error);
}

TEST_F(Keyboard, CallbackMayRemoveItselfWhileRunning) {
    int calls = 0;
    dos::headless::onPoll([&] {
        ++calls;
        dos::headless::onPoll(nullptr);
        dos::headless::pushKey('r');
    });
    EXPECT_EQ(dos::getch(), 'r');
    dos::kbhit();
    EXPECT_EQ(calls, 1);
}

}  // namespace
