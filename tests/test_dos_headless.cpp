// The headless front end: its reset, the callback at every poll and
// retrace, getch with no key to wait for, and the log of port writes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

using dos::REGS;

class Headless : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(Headless, ResetReturnsToPowerOnState) {
    REGS in{}, out{};
    in.x.ax = 0x0013;
    dos::int86(0x10, &in, &out);
    dos::outportb(0x61, 3);
    dos::headless::pushKey('a');
    dos::headless::onPoll([] {});
    dos::retrace();
    dos::machine::requestQuit();
    dos::headless::reset();
    EXPECT_EQ(dos::machine::videoMode(), 0x03);
    EXPECT_EQ(dos::inportb(0x61), 0);
    EXPECT_TRUE(dos::headless::portLog().empty());
    EXPECT_EQ(dos::headless::retraces(), 0u);
    EXPECT_FALSE(dos::machine::quitRequested());
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
    EXPECT_THROW(dos::getch(), std::logic_error);  // the callback is gone too
}

TEST_F(Headless, CallbackRunsAtEveryPollAndRetrace) {
    int calls = 0;
    dos::headless::onPoll([&] { ++calls; });
    dos::kbhit();
    REGS in{}, out{};
    in.x.ax = 3;
    dos::int86(0x33, &in, &out);
    dos::retrace();
    dos::retrace();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(dos::headless::retraces(), 2u);
    in.x.ax = 0x0F00;
    dos::int86(0x10, &in, &out);  // video requests do not poll
    EXPECT_EQ(calls, 4);
}

TEST_F(Headless, EveryPortWriteIsLoggedInOrder) {
    dos::outportb(0x3C8, 5);
    dos::outportb(0x80, 1);
    dos::outportb(0x61, 3);
    const auto& log = dos::headless::portLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].port, 0x3C8);
    EXPECT_EQ(log[0].value, 5);
    EXPECT_EQ(log[1].port, 0x80);
    EXPECT_EQ(log[2].port, 0x61);
    EXPECT_EQ(log[2].value, 3);
    dos::headless::clearPortLog();
    EXPECT_TRUE(dos::headless::portLog().empty());
}

TEST_F(Headless, GetchWithNothingToWaitForFailsLoudly) {
    try {
        dos::getch();
        FAIL() << "getch returned without a key";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("onPoll"), std::string::npos) << e.what();
    }
}

TEST_F(Headless, GetchKeepsPollingTheCallbackUntilAKeyArrives) {
    int polls = 0;
    dos::headless::onPoll([&] {
        if (++polls == 50) dos::headless::pushKey('k');
    });
    EXPECT_EQ(dos::getch(), 'k');
    EXPECT_EQ(polls, 50);
}

TEST_F(Headless, GetchGivesUpOnACallbackThatNeverPushesAKey) {
    dos::headless::onPoll([] {});
    EXPECT_THROW(dos::getch(), std::logic_error);
}

TEST_F(Headless, CallbackMayRemoveItselfWhileRunning) {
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
