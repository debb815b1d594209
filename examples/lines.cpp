// lines: random lines and polygon outlines in mode 13h, one a tick of the
// BIOS clock, until a key is pressed; then says how many it drew. It waits
// for each frame with dos::retrace(), the way to 70 frames a second without
// spinning a core.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DOS/dos.h"
#include "NURV/NURV.h"
#include "front_end.h"

int main(int argc, char** argv) {
    if (!example::powerOn(&argc, argv, "lines")) return 2;
    // Volatile: the timer interrupt changes the count behind the program's back.
    volatile uint16_t* ticks = nurv::clock;
    const uint8_t oldMode = nurv::setVideo(0x13);
    std::srand(*ticks);

    unsigned long lines = 0, polygons = 0;
    const uint16_t start = *ticks;
    uint16_t last = start;
    try {
        while (!dos::kbhit()) {
            // One frame of the display at a time, the CPU at rest between
            // them; a shape each time the clock has ticked.
            dos::retrace();
            if (*ticks == last) continue;
            last = *ticks;
            const uint8_t colour = uint8_t(1 + std::rand() % 15);
            if (std::rand() % 3 != 0) {
                nurv::plotLine(int16_t(std::rand() % 320), int16_t(std::rand() % 200),
                               int16_t(std::rand() % 320), int16_t(std::rand() % 200), colour);
                ++lines;
            } else {
                int32_t vertices[2 * 5];
                const int32_t n = 3 + std::rand() % 3;
                for (int32_t i = 0; i < n; ++i) {
                    vertices[2 * i] = std::rand() % 320;
                    vertices[2 * i + 1] = std::rand() % 200;
                }
                nurv::plotPoly(n, vertices, colour);
                ++polygons;
            }
        }
        dos::getch();
    } catch (const dos::QuitRequest&) {
        // The window was closed: leave the same way.
    }
    const unsigned elapsed = uint16_t(*ticks - start);
    nurv::setVideo(oldMode);
    example::powerOff();
    std::printf("%lu lines and %lu polygons in %u ticks\n", lines, polygons, elapsed);
    return 0;
}
