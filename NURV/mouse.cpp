// The mouse driver interface: every request is one interrupt 33h through
// the shared register blocks.
#include "NURV/NURV.h"

namespace nurv {

void setMouseStatus(uint8_t status) {
    in.x.ax = status;
    dos::int86(0x33, &in, &out);
}

int8_t initMouse(mouse* m) {
    in.x.ax = 0;
    in.x.bx = 0;
    dos::int86(0x33, &in, &out);
    m->buttons = (out.x.bx & 2) ? 2 : 0;
    // Showing the cursor overwrites the reply, so keep the answer first.
    bool answered = out.x.ax != 0;
    if (answered) setMouseStatus(1);
    return answered ? 0 : -1;
}

void setMousePosition(uint16_t x, uint16_t y) {
    in.x.ax = 4;
    in.x.cx = x;
    in.x.dx = y;
    dos::int86(0x33, &in, &out);
}

void getMouseStatus(mouse* m) {
    in.x.ax = 3;
    dos::int86(0x33, &in, &out);
    m->x = int16_t(out.x.cx);
    m->y = int16_t(out.x.dx);
    m->buttonLeft = out.x.bx & 1;
    m->buttonRight = (out.x.bx >> 1) & 1;
    m->buttonMiddle = (out.x.bx >> 2) & 1;
}

void updateMouse(mouse* m) {
    in.x.ax = 11;
    dos::int86(0x33, &in, &out);
    m->x = int16_t(uint16_t(m->x) + out.x.cx);
    m->y = int16_t(uint16_t(m->y) + out.x.dx);
}

}  // namespace nurv
