// NURV, the device layer: VGA video, pixels and palette, the mouse driver,
// lines and polygons, the PC speaker and the stream skip.
//
// Nothing here clips, validates or reports an error: each operation does one
// thing to the machine and trusts its arguments.
#pragma once

#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"

namespace nurv {

using dos::REGS;

// One colour on the 0..255 scale; a palette is an array of them.
struct paletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// --- video, pixels, palette -------------------------------------------------

// The frame pointer and the two shift counts are fixed when the program
// loads and never written again; being const, they cannot be changed by a
// pixel store either, so a loop of pixel operations reads them only once.
// The shift counts are defined here, so that every caller sees their values
// and its row offsets compile to fixed shifts.
extern uint8_t* const videoMemory;  // A000:0000
extern uint8_t* textMemory;         // B800:0000
extern uint16_t* clock;             // 0000:046C, low 16 bits of the BIOS tick count
inline const uint8_t videoShift1 = 8;
inline const uint8_t videoShift2 = 6;

// Every BIOS video and mouse driver request passes through these two blocks;
// a field a request does not set keeps what the previous request left.
extern REGS in;
extern REGS out;

// The pixel operations are defined here so that a caller's loop compiles
// them in place: a tile blit makes 256 of these calls and the screen clear
// 64,000. The row offset is two shifts and an add of the stored shift counts,
// every step modulo 65,536, so rows past the frame wrap into its start as on
// the real card.
inline uint16_t pixelOffset(uint16_t x, uint16_t y) {
    return uint16_t(uint16_t(uint16_t(y << videoShift1) + uint16_t(y << videoShift2)) + x);
}

inline void plotPixel(uint16_t x, uint16_t y, uint8_t color) {
    videoMemory[pixelOffset(x, y)] = color;
}

inline void plotLinearPixel(uint16_t pos, uint8_t color) {
    videoMemory[pos] = color;
}

inline uint8_t fetchPixel(uint16_t x, uint16_t y) {
    return videoMemory[pixelOffset(x, y)];
}

uint8_t setVideo(uint8_t video);
uint8_t getVideo();
void setPalette(paletteEntry* pal, uint16_t n);

// --- mouse driver -----------------------------------------------------------

struct mouse {
    uint8_t buttonLeft : 1;
    uint8_t buttonRight : 1;
    uint8_t buttonMiddle : 1;
    uint8_t buttons : 4;
    int16_t x;  // half pixels, 0..639
    int16_t y;  // pixel rows, 0..199
};

void setMouseStatus(uint8_t status);
int8_t initMouse(mouse* m);
void setMousePosition(uint16_t x, uint16_t y);
void getMouseStatus(mouse* m);
void updateMouse(mouse* m);

// --- lines and polygons -----------------------------------------------------

void plotLine(int16_t fx, int16_t fy, int16_t tx, int16_t ty, uint8_t color);
void plotPoly(int32_t n, int32_t* v, uint8_t color);

// --- PC speaker ---------------------------------------------------------------

void soundPlay(uint32_t x);
void soundStop();
int8_t soundPlayRawSoundFile(FILE* stream);

// --- streams ------------------------------------------------------------------

// Reads and discards n + 1 bytes (n + 1 taken modulo 2^32).
void fskip(FILE* stream, uint32_t n);

}  // namespace nurv
