// The device layer's mouse driver interface.
#include <gtest/gtest.h>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"

namespace {

class Mouse : public ::testing::Test {
protected:
    // The in and out register blocks are zeroed before every test, so the register checks see only
    // what the call under test left in them.
    void SetUp() override {
        dos::headless::reset();
        nurv::setVideo(0x13);
        nurv::in = {};
        nurv::out = {};
    }
};

// initMouse returns 0, sets buttons to 2 and leaves the position and the three button flags as the
// caller set them.
TEST_F(Mouse, InitNotesTwoButtonsShowsTheCursorAndKeepsTheRest) {
    nurv::mouse m{};
    m.buttonLeft = 1;
    m.buttonMiddle = 1;
    m.x = 123;
    m.y = 45;
    // The driver's pointer is at (600, 150), yet m.x stays 123, so initialisation does not copy
    // the position.
    dos::headless::setMouse(600, 150, 0);
    EXPECT_EQ(nurv::initMouse(&m), 0);
    EXPECT_EQ(m.buttons, 2);
    EXPECT_EQ(m.x, 123);
    EXPECT_EQ(m.y, 45);
    EXPECT_EQ(m.buttonLeft, 1);
    EXPECT_EQ(m.buttonRight, 0);
    EXPECT_EQ(m.buttonMiddle, 1);
    EXPECT_TRUE(dos::machine::mouseCursorShown());
    // The last request was "show": AX 1, with BX still 0 from the reset.
    EXPECT_EQ(nurv::in.x.ax, 1);
    EXPECT_EQ(nurv::in.x.bx, 0);
}

TEST_F(Mouse, StatusSwitchesTheDriversCursor) {
    nurv::mouse m{};
    nurv::initMouse(&m);
    nurv::setMouseStatus(2);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
    nurv::setMouseStatus(1);
    EXPECT_TRUE(dos::machine::mouseCursorShown());
}

TEST_F(Mouse, GetStatusSplitsTheButtonBits) {
    struct Case {
        uint16_t bits;
        int left, right, middle;
    };
    // Bit 1 is the left button, bit 2 the right and bit 4 the middle; 7 sets all three.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}, {4, 0, 0, 1}, {7, 1, 1, 1}};
    for (const Case& c : cases) {
        nurv::mouse m{};
        // Preset to 2 to show that getMouseStatus leaves the button count alone while it copies
        // the position.
        m.buttons = 2;
        dos::headless::setMouse(639, 199, c.bits);
        nurv::getMouseStatus(&m);
        EXPECT_EQ(m.buttonLeft, c.left) << c.bits;
        EXPECT_EQ(m.buttonRight, c.right) << c.bits;
        EXPECT_EQ(m.buttonMiddle, c.middle) << c.bits;
        EXPECT_EQ(m.buttons, 2);
        EXPECT_EQ(m.x, 639);
        EXPECT_EQ(m.y, 199);
    }
}

TEST_F(Mouse, SetPositionMovesThePointer) {
    // Position requests use function 4, with CX holding x and DX holding y.
    nurv::setMousePosition(321, 77);
    EXPECT_EQ(nurv::in.x.ax, 4);
    nurv::mouse m{};
    nurv::getMouseStatus(&m);
    EXPECT_EQ(m.x, 321);
    EXPECT_EQ(m.y, 77);
    // Function 3 sets only AX; CX and DX of the request stay as left.
    EXPECT_EQ(nurv::in.x.cx, 321);
    EXPECT_EQ(nurv::in.x.dx, 77);
}

TEST_F(Mouse, UpdateAddsMotionWithoutClampingOrButtons) {
    dos::headless::setMouse(100, 100, 0);
    nurv::mouse m{};
    // The first update only sets the point that later motion is counted from, so its result is
    // discarded.
    nurv::updateMouse(&m);  // start counting from here
    m = {};
    m.x = 5;
    m.y = 32767;
    // The pointer moves by (-20, +1): 5 - 20 gives -15 and 32767 + 1 wraps. The left button is
    // down, but buttonLeft stays 0.
    dos::headless::setMouse(80, 101, 1);
    nurv::updateMouse(&m);
    EXPECT_EQ(m.x, -15);
    EXPECT_EQ(m.y, -32768);  // 16-bit addition wraps
    EXPECT_EQ(m.buttonLeft, 0);
    nurv::updateMouse(&m);  // no motion since
    EXPECT_EQ(m.x, -15);
}

}  // namespace
