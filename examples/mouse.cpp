// mouse: draws where the left button is held, the right button clears the
// screen; a key ends it.
#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"
#include "NURV/NURV.h"
#include "front_end.h"

int main(int argc, char** argv) {
    if (!example::powerOn(&argc, argv, "mouse")) return 2;
    const uint8_t oldMode = nurv::setVideo(0x13);
    const uint8_t ink = 14;  // yellow in the default palette
    try {
        nurv::mouse m{};
        if (nurv::initMouse(&m) != 0) {  // it also shows the driver's pointer
            nurv::setVideo(oldMode);
            example::powerOff();
            std::fprintf(stderr, "mouse: no mouse driver\n");
            return 1;
        }
        dos::cprintf("Left button draws, right clears.\nAny key ends.");
        bool drawing = false;
        int16_t lastX = 0, lastY = 0;
        while (!dos::kbhit()) {
            dos::retrace();  // one look a frame: the CPU rests between them
            nurv::getMouseStatus(&m);
            const int16_t x = int16_t(m.x / 2), y = m.y;  // x is in half pixels
            if (m.buttonLeft) {
                // Joined to the last point: the pointer may have moved far
                // between two looks.
                if (drawing)
                    nurv::plotLine(lastX, lastY, x, y, ink);
                else
                    nurv::plotPixel(uint16_t(x), uint16_t(y), ink);
                lastX = x;
                lastY = y;
            }
            drawing = m.buttonLeft;
            if (m.buttonRight)
                for (uint16_t pos = 0; pos < 64000; ++pos) nurv::plotLinearPixel(pos, 0);
            dos::retrace();  // one look a display refresh
        }
        dos::getch();
    } catch (const dos::QuitRequest&) {
        // The window was closed: leave the same way.
    }
    nurv::setVideo(oldMode);
    example::powerOff();
    return 0;
}
