// The PC speaker: PIT channel 2 drives it while bits 0 and 1 of port 61h
// are set.
#include "NURV/NURV.h"

namespace nurv {

void soundPlay(uint32_t x) {
    // No tone has 0 Hz; asking for one silences the speaker instead of
    // dividing by zero.
    if (x == 0) {
        soundStop();
        return;
    }
    uint32_t cot = 1193180 / x;
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, uint8_t(cot & 0xFF));
    dos::outportb(0x42, uint8_t((cot >> 8) & 0xFF));
    uint8_t tmp = dos::inportb(0x61);
    if (uint8_t(tmp | 3) != tmp) dos::outportb(0x61, uint8_t(tmp | 3));
}

void soundStop() {
    uint8_t tmp = dos::inportb(0x61);
    dos::outportb(0x61, uint8_t(tmp & 0xFC));
}

int8_t soundPlayRawSoundFile(FILE* stream) {
    int16_t i = int16_t(fgetc(stream));
    if (i == -1)
        fseek(stream, 0, SEEK_SET);
    else
        soundPlay(uint32_t(i) * 30);  // a byte of 0 is a rest
    return 0;
}

}  // namespace nurv
