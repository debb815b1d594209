// The mouse driver, interrupt 33h, and the pointer hardware under it.
// Positions are in the driver's units for mode 13h: x in half pixels
// (0..639), y in pixel rows (0..199).
#include <algorithm>

#include "DOS/machine/core.h"

namespace dos::core {
namespace {

constexpr int MAX_X = 639;
constexpr int MAX_Y = 199;
// How long the driver remembers a press for a program that polls: a click
// made while the program went longer than this without a status request
// (a screen that waits for a key, a long computation) is not carried into
// its next status request. Seven refreshes of the display.
constexpr int64_t PRESS_MEMORY_NANOS = 100'000'000;

// The driver's state and the pointer hardware it reads.
struct MouseDriver {
    int x = 0;                // half pixels, 0 to MAX_X
    int y = 0;                // rows, 0 to MAX_Y
    uint16_t buttons = 0;     // bit 0 left, 1 right, 2 middle
    // Buttons pressed since the last status request (function 3): reported
    // down once even if already released, so a click shorter than the
    // program's loop pass is never lost (NOTES.md).
    uint16_t unseenPresses = 0;
    int64_t lastLookNanos = 0;  // monotonic time of the last status request or reset
    int32_t motionX = 0;      // since the last function 0Bh
    int32_t motionY = 0;
    int16_t showCounter = -1; // the cursor shows at 0
};

MouseDriver driver;

void moveTo(int x, int y) {
    driver.x = std::clamp(x, 0, MAX_X);
    driver.y = std::clamp(y, 0, MAX_Y);
}

void setShowCounter(int16_t value) {
    bool wasShown = driver.showCounter == 0;
    driver.showCounter = value;
    bool shown = driver.showCounter == 0;
    if (shown != wasShown && frontEnd && frontEnd->mouseCursorChanged) frontEnd->mouseCursorChanged(shown);
}

}  // namespace

void resetMouse() {
    driver = MouseDriver{};
    driver.lastLookNanos = nowNanos();
}

void mouseService(REGS& r) {
    switch (r.x.ax) {
    case 0x00:
        // The pointer itself stays where the host's pointer is.
        r.x.ax = 0xFFFF;
        r.x.bx = 2;
        driver.motionX = driver.motionY = 0;
        driver.unseenPresses = 0;
        driver.lastLookNanos = nowNanos();
        setShowCounter(-1);
        break;
    case 0x01:
        if (driver.showCounter < 0) setShowCounter(int16_t(driver.showCounter + 1));
        break;
    case 0x02:
        if (driver.showCounter > INT16_MIN) setShowCounter(int16_t(driver.showCounter - 1));
        break;
    case 0x03: {
        const int64_t now = nowNanos();
        if (now - driver.lastLookNanos > PRESS_MEMORY_NANOS) driver.unseenPresses = 0;
        driver.lastLookNanos = now;
        r.x.bx = driver.buttons | driver.unseenPresses;
        driver.unseenPresses = 0;
        r.x.cx = uint16_t(driver.x);
        r.x.dx = uint16_t(driver.y);
        break;
    }
    case 0x04:
        moveTo(int16_t(r.x.cx), int16_t(r.x.dx));
        break;
    case 0x0B:
        r.x.cx = uint16_t(int16_t(driver.motionX));
        r.x.dx = uint16_t(int16_t(driver.motionY));
        driver.motionX = driver.motionY = 0;
        break;
    default:
        break;
    }
}

}  // namespace dos::core

namespace dos::machine {

void moveMouse(int x, int y) {
    core::MouseDriver& driver = core::driver;
    int oldX = driver.x, oldY = driver.y;
    core::moveTo(x, y);
    driver.motionX = std::clamp(driver.motionX + (driver.x - oldX), int32_t(INT16_MIN), int32_t(INT16_MAX));
    driver.motionY = std::clamp(driver.motionY + (driver.y - oldY), int32_t(INT16_MIN), int32_t(INT16_MAX));
}

void setMouseButtons(uint16_t buttons) {
    core::MouseDriver& driver = core::driver;
    buttons &= 7;
    driver.unseenPresses |= buttons & ~driver.buttons;
    driver.buttons = buttons;
}

void setMouse(int x, int y, uint16_t buttons) {
    moveMouse(x, y);
    setMouseButtons(buttons);
}

bool mouseCursorShown() {
    return core::driver.showCounter == 0;
}

}  // namespace dos::machine
