// A coded pattern for the browser test of the pointer: frame pixel (x, y)
// has palette index (x mod 16) + 16 (y mod 16), and the DAC gives index i
// red 4 (i mod 16) and green 4 (i / 16) of 63 (16 times that of 255 in the
// palette the program sets), so a screenshot tells each
// device pixel's frame column and row modulo 16 (red and green blend
// separately where the browser smooths). The program prints where the
// mouse driver reports the pointer whenever that changes; the key D makes
// it wait in dos::delay(300) and print how long that took by the BIOS
// clock's ticks and by the host's clock; any other key ends it.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"
#include "DOS/web.h"
#include "NURV/NURV.h"

int main() {
    dos::web::powerOn();
    nurv::setVideo(0x13);
    nurv::paletteEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(16 * (i % 16)), uint8_t(16 * (i / 16)), 0};
    nurv::setPalette(palette, 256);
    for (uint16_t y = 0; y < 200; ++y)
        for (uint16_t x = 0; x < 320; ++x) nurv::plotPixel(x, y, uint8_t(x % 16 + 16 * (y % 16)));
    nurv::mouse m{};
    nurv::initMouse(&m);
    int shownX = -1, shownY = -1;
    for (;;) {
        while (!dos::kbhit()) {
            nurv::getMouseStatus(&m);
            if (m.x != shownX || m.y != shownY) {
                shownX = m.x;
                shownY = m.y;
                std::printf("pointer %d %d\n", shownX, shownY);
                std::fflush(stdout);
            }
            dos::retrace();
        }
        if (dos::getch() != 'd') break;
        volatile uint16_t* ticks = nurv::clock;
        const uint16_t startTicks = *ticks;
        const auto start = std::chrono::steady_clock::now();
        dos::delay(300);
        const auto took = std::chrono::steady_clock::now() - start;
        std::printf("delay %d ticks %lld ms\n", int(uint16_t(*ticks - startTicks)),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::fflush(stdout);
    }
    dos::web::powerOff();
    return 0;
}
