// tune SOUND: plays a raw sound file (one byte a step, byte b sounding
// b * 30 Hz, 0 a rest) on the PC speaker, a step about a tick of the BIOS
// clock long (dos::delay) and looping, until a key is pressed.
#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"
#include "NURV/NURV.h"
#include "front_end.h"

// A step lasts one tick of the BIOS clock.
constexpr unsigned STEP_MS = 55;

int main(int argc, char** argv) {
    if (!example::powerOn(&argc, argv, "tune")) return 2;
    if (argc != 2) {
        std::fprintf(stderr, "usage: tune [--headless] SOUND\n");
        example::powerOff();
        return 2;
    }
    FILE* sound = std::fopen(argv[1], "rb");
    if (!sound) {
        std::perror(argv[1]);
        example::powerOff();
        return 1;
    }

    const uint8_t oldMode = nurv::setVideo(0x13);
    dos::gotoxy(1, 1);
    dos::cprintf("Playing %s\nAny key stops.", argv[1]);
    unsigned long steps = 0;
    try {
        while (!dos::kbhit()) {
            nurv::soundPlayRawSoundFile(sound);
            ++steps;
            dos::gotoxy(1, 4);
            dos::cprintf("Step %lu", steps);
            dos::delay(STEP_MS);
        }
        dos::getch();
    } catch (const dos::QuitRequest&) {
        // The window was closed: leave the same way.
    }
    nurv::soundStop();
    std::fclose(sound);
    nurv::setVideo(oldMode);
    example::powerOff();
    std::printf("%lu steps\n", steps);
    return 0;
}
