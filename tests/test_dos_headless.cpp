// The headless front end: its reset, the callback at every poll and
// retrace, getch with no key to wait for, and the log of port writes.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "support/support.h"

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


// --- a script for a run without a display ---------------------------------------------

// Keys scheduled after frames come at the retrace that reaches the count,
// in the order scheduled; keys after ticks come with the clock; getch waits
// for either as for a user, and none is pressed early.
TEST_F(Headless, ScheduledKeysArriveAtTheirFrameOrTick) {
    using dos::headless::After;
    dos::headless::pressKeyAfter(After::frames, 3, 'a', 30);
    dos::headless::pressKeyAfter(After::frames, 3, dos::KEY_EXTENDED, dos::SCAN_UP);
    for (int frame = 1; frame < 3; ++frame) {
        dos::retrace();
        EXPECT_EQ(dos::kbhit(), 0) << "a key before frame 3, at frame " << frame;
    }
    dos::retrace();
    ASSERT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), dos::KEY_EXTENDED);
    EXPECT_EQ(dos::getch(), dos::SCAN_UP);

    // getch with nothing but a key two ticks away: it waits for the clock.
    const uint32_t start = dos::machine::ticks();
    dos::headless::pressKeyAfter(After::ticks, 2, dos::KEY_ESC, dos::SCAN_ESC);
    EXPECT_EQ(dos::getch(), dos::KEY_ESC);
    EXPECT_GE(dos::machine::ticks() - start, 2u);

    // A program waiting in getch sees frames pass as the display refreshes.
    dos::headless::pressKeyAfter(After::frames, 5, 'q', 16);
    EXPECT_EQ(dos::getch(), 'q');
}

// The screen as a window shows it: the frame through the DAC, widened to 8
// bits, in a PPM a viewer opens.
TEST_F(Headless, ScreenshotIsTheFrameThroughTheDac) {
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);
    dos::outportb(0x3C8, 7);
    for (uint8_t component : {63, 32, 1}) dos::outportb(0x3C9, component);
    uint8_t* frame = dos::memory(0xA000, 0);
    frame[0] = 7;
    frame[319 + 199 * 320] = 7;
    frame[64000] = 7;  // not shown
    const std::string path = testsupport::makeTempDir() + "/screen.ppm";
    ASSERT_TRUE(dos::headless::writeScreenshot(path.c_str()));
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, top = 0;
    file >> magic >> width >> height >> top;
    file.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(top, 255);
    std::vector<uint8_t> rgb(320 * 200 * 3);
    file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    ASSERT_EQ(file.gcount(), static_cast<std::streamsize>(rgb.size()));
    EXPECT_EQ(file.peek(), EOF);
    const std::vector<uint8_t> seven = {255, 130, 4};
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), seven);
    EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), seven);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 3, rgb.begin() + 6), (std::vector<uint8_t>{0, 0, 0}));

    EXPECT_FALSE(dos::headless::writeScreenshot("/nonexistent-folder/screen.ppm"));
}

}  // namespace
