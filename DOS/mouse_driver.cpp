// The mouse driver, interrupt 33h, and the pointer hardware under it.
// Positions are in the driver's units for mode 13h: x in half pixels
// (0..639), y in pixel rows (0..199).
#include <algorithm>

#include "DOS/core.h"

namespace dos::core {
namespace {

constexpr int MAX_X = 639;
constexpr int MAX_Y = 199;

int pointerX = 0;
int pointerY = 0;
uint16_t buttonBits = 0;
int32_t motionX = 0;  // since the last function 0Bh
int32_t motionY = 0;
int16_t showCounter = -1;

void moveTo(int x, int y) {
    pointerX = std::clamp(x, 0, MAX_X);
    pointerY = std::clamp(y, 0, MAX_Y);
}

void setShowCounter(int16_t value) {
    bool wasShown = showCounter == 0;
    showCounter = value;
    bool shown = showCounter == 0;
    if (shown != wasShown && frontEnd && frontEnd->mouseCursorChanged) frontEnd->mouseCursorChanged(shown);
}

}  // namespace

void resetMouse() {
    pointerX = pointerY = 0;
    buttonBits = 0;
    motionX = motionY = 0;
    showCounter = -1;
}

void mouseService(REGS& r) {
    switch (r.x.ax) {
    case 0x00:
        // The pointer itself stays where the host's pointer is.
        r.x.ax = 0xFFFF;
        r.x.bx = 2;
        motionX = motionY = 0;
        setShowCounter(-1);
        break;
    case 0x01:
        if (showCounter < 0) setShowCounter(int16_t(showCounter + 1));
        break;
    case 0x02:
        if (showCounter > INT16_MIN) setShowCounter(int16_t(showCounter - 1));
        break;
    case 0x03:
        r.x.bx = buttonBits;
        r.x.cx = uint16_t(pointerX);
        r.x.dx = uint16_t(pointerY);
        break;
    case 0x04:
        moveTo(int16_t(r.x.cx), int16_t(r.x.dx));
        break;
    case 0x0B:
        r.x.cx = uint16_t(int16_t(motionX));
        r.x.dx = uint16_t(int16_t(motionY));
        motionX = motionY = 0;
        break;
    default:
        break;
    }
}

}  // namespace dos::core

namespace dos::machine {

void moveMouse(int x, int y) {
    int oldX = core::pointerX, oldY = core::pointerY;
    core::moveTo(x, y);
    core::motionX = std::clamp(core::motionX + (core::pointerX - oldX), int32_t(INT16_MIN), int32_t(INT16_MAX));
    core::motionY = std::clamp(core::motionY + (core::pointerY - oldY), int32_t(INT16_MIN), int32_t(INT16_MAX));
}

void setMouseButtons(uint16_t buttons) {
    core::buttonBits = buttons & 7;
}

void setMouse(int x, int y, uint16_t buttons) {
    moveMouse(x, y);
    setMouseButtons(buttons);
}

bool mouseCursorShown() {
    return core::showCounter == 0;
}

}  // namespace dos::machine
