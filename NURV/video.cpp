// VGA video modes, the library's pointers into PC memory, and the DAC; the
// pixel operations themselves are inline in NURV.h.
#include "NURV/NURV.h"

namespace nurv {

// Constants, set when the program is loaded: a static object of another
// file may draw or read the clock before any constructor of this one runs.
constinit uint8_t* const videoMemory = dos::memory(0xA000, 0x0000);
constinit uint8_t* textMemory = dos::memory(0xB800, 0x0000);
constinit uint16_t* clock = dos::memoryWord(0x0000, 0x046C);

REGS in;
REGS out;

uint8_t setVideo(uint8_t video) {
    static uint8_t oldVideo = 0;
    in.h.ah = 0x0F;
    dos::int86(0x10, &in, &out);
    oldVideo = out.h.al;
    in.h.al = video;
    in.h.ah = 0x00;
    dos::int86(0x10, &in, &out);
    return oldVideo;
}

uint8_t getVideo() {
    in.h.ah = 0x0F;
    dos::int86(0x10, &in, &out);
    return out.h.al;
}

void setPalette(paletteEntry* pal, uint16_t n) {
    dos::outportb(0x3C8, 0);
    for (uint16_t i = 0; i < n; i++) {
        dos::outportb(0x3C9, pal[i].red >> 2);
        dos::outportb(0x3C9, pal[i].green >> 2);
        dos::outportb(0x3C9, pal[i].blue >> 2);
    }
}

}  // namespace nurv
