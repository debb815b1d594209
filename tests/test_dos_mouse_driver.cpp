// The mouse driver behind interrupt 33h.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

using dos::REGS;

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }

    REGS call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
        in.x.ax = ax;
        in.x.cx = cx;
        in.x.dx = dx;
        dos::int86(0x33, &in, &out);
        return out;
    }

    REGS in{};
    REGS out{};
};

TEST_F(MouseDriver, ResetAnswersInstalledWithTwoButtonsAndHidesTheCursor) {
    in.x.si = 0xBEEF;
    REGS r = call(0);
    EXPECT_EQ(r.x.ax, 0xFFFF);
    EXPECT_EQ(r.x.bx, 2);
    EXPECT_EQ(r.x.si, 0xBEEF);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
}

TEST_F(MouseDriver, CursorShowsOnlyWhileTheCounterIsZero) {
    call(0);
    struct Step {
        uint16_t function;
        bool shown;
    };
    const Step steps[] = {
        {1, true},  {1, true},  // show stops counting at 0
        {2, false}, {2, false}, {1, false}, {1, true},  // two hides need two shows
        {0, false},  // reset hides again
    };
    for (const Step& s : steps) {
        call(s.function);
        EXPECT_EQ(dos::machine::mouseCursorShown(), s.shown) << "after function " << s.function;
    }
}

TEST_F(MouseDriver, StatusReportsButtonsAndPosition) {
    dos::headless::setMouse(639, 199, 2);
    in.x.si = 0x1234;
    REGS r = call(3);
    EXPECT_EQ(r.x.ax, 3);
    EXPECT_EQ(r.x.bx, 2);
    EXPECT_EQ(r.x.cx, 639);
    EXPECT_EQ(r.x.dx, 199);
    EXPECT_EQ(r.x.si, 0x1234);
}

TEST_F(MouseDriver, PositionsAreHeldInsideTheRanges) {
    dos::headless::setMouse(700, -5, 7);
    REGS r = call(3);
    EXPECT_EQ(r.x.cx, 639);
    EXPECT_EQ(r.x.dx, 0);
    EXPECT_EQ(r.x.bx, 7);
    call(4, 1000, 300);
    r = call(3);
    EXPECT_EQ(r.x.cx, 639);
    EXPECT_EQ(r.x.dx, 199);
}

TEST_F(MouseDriver, MovePointerSetsThePositionWithoutCountingMotion) {
    dos::headless::setMouse(100, 100, 0);
    call(0x0B);
    call(4, 320, 50);
    REGS r = call(3);
    EXPECT_EQ(r.x.cx, 320);
    EXPECT_EQ(r.x.dx, 50);
    r = call(0x0B);
    EXPECT_EQ(r.x.cx, 0);
    EXPECT_EQ(r.x.dx, 0);
}

TEST_F(MouseDriver, MotionIsSignedAndCountedSinceTheLastRequest) {
    dos::headless::setMouse(300, 100, 0);
    call(0x0B);
    dos::headless::setMouse(310, 90, 0);
    dos::headless::setMouse(290, 80, 1);
    REGS r = call(0x0B);
    EXPECT_EQ(int16_t(r.x.cx), -10);
    EXPECT_EQ(int16_t(r.x.dx), -20);
    r = call(0x0B);
    EXPECT_EQ(r.x.cx, 0);
    EXPECT_EQ(r.x.dx, 0);
}

}  // namespace

// A press is reported by the next status request even when the button was
// released again before it, so a click shorter than a loop pass counts.
TEST(MouseClicks, APressIsSeenByTheNextStatusRequest) {
    struct Case {
        const char* name;
        std::vector<uint16_t> changes;  // button states fed before the requests
        std::vector<uint16_t> reported;  // bx of successive status requests
    };
    const Case cases[] = {
        {"press and release between two requests", {1, 0}, {1, 0, 0}},
        {"held", {1}, {1, 1}},
        {"two clicks between two requests", {1, 0, 1, 0}, {1, 0}},
        {"right button", {2, 0}, {2, 0}},
        {"left held, right clicked", {1, 3, 1}, {3, 1}},
        {"release only", {0}, {0}},
    };
    for (const Case& c : cases) {
        dos::headless::reset();
        dos::REGS r{};
        r.x.ax = 0;
        dos::int86(0x33, &r, &r);
        for (uint16_t b : c.changes) dos::machine::setMouseButtons(b);
        for (size_t i = 0; i < c.reported.size(); ++i) {
            r.x.ax = 3;
            dos::int86(0x33, &r, &r);
            EXPECT_EQ(r.x.bx, c.reported[i]) << c.name << ", request " << i + 1;
        }
    }
}

// A click is remembered for a program that polls, not carried over a
// stretch in which it did not look at the mouse at all (a screen waiting in
// getch): the next screen's first look must not find it.
TEST(MouseClicks, AClickWhileTheProgramDidNotPollIsNotCarriedOver) {
    struct Case {
        const char* name;
        int quietMs;       // time without a status request before the click
        uint16_t reported;  // bx of the status request after the click
    };
    const Case cases[] = {
        {"polling", 0, 1},
        {"a long quiet stretch", 250, 0},
    };
    for (const Case& c : cases) {
        dos::headless::reset();
        dos::REGS r{};
        r.x.ax = 3;
        dos::int86(0x33, &r, &r);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.quietMs));
        dos::machine::setMouseButtons(1);
        dos::machine::setMouseButtons(0);
        r.x.ax = 3;
        dos::int86(0x33, &r, &r);
        EXPECT_EQ(r.x.bx, c.reported) << c.name;
    }
    // A button still held is down whatever came before.
    dos::headless::reset();
    dos::REGS r{};
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    dos::machine::setMouseButtons(1);
    r.x.ax = 3;
    dos::int86(0x33, &r, &r);
    EXPECT_EQ(r.x.bx, 1);
}

TEST(MouseClicks, ADriverResetForgetsAPressNotYetSeen) {
    dos::headless::reset();
    dos::machine::setMouseButtons(1);
    dos::machine::setMouseButtons(0);
    dos::REGS r{};
    r.x.ax = 0;
    dos::int86(0x33, &r, &r);
    r.x.ax = 3;
    dos::int86(0x33, &r, &r);
    EXPECT_EQ(r.x.bx, 0);
}
