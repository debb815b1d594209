// State the parts of the machine share among themselves. Only DOS/*.cpp
// include this header; programs use DOS/dos.h, front ends DOS/machine.h.
#pragma once

#include <cstdint>

#include "DOS/dos.h"
#include "DOS/machine.h"

namespace dos::core {

// Real-mode address space: 1 MiB plus the 64 KiB reachable above it with
// segment FFFFh. Zero-initialised static storage, so pointers into it may
// be taken during static initialisation.
constexpr uint32_t ADDRESS_SPACE_SIZE = 0x110000;
extern uint8_t addressSpace[ADDRESS_SPACE_SIZE];

constexpr uint32_t VGA_BASE = 0xA0000;
constexpr uint32_t TEXT_BASE = 0xB8000;
constexpr uint32_t BDA_VIDEO_MODE = 0x449;
constexpr uint32_t BDA_COLUMNS = 0x44A;
constexpr uint32_t BDA_TICKS = 0x46C;

// The installed front end; null before powerOn.
extern const machine::FrontEnd* frontEnd;

// Every call into the machine brings the tick count up to date.
void refreshTicks();
void resetTicks();

// An input poll: throws QuitRequest when a quit is pending, takes the
// front end's events, and throws if they asked to quit.
void pollInput();
void throwIfQuitRequested();

// Services behind int86; each changes only the registers it answers in.
void videoService(REGS& r);
void mouseService(REGS& r);

// The VGA DAC (ports 3C7h to 3C9h): its colour table, 256 x (red, green,
// blue) of 6 bits each, and the index registers that walk through it.
struct Dac {
    uint8_t table[768] = {};
    uint8_t writeIndex = 0;
    uint8_t writeComponent = 0;  // 0 red, 1 green, 2 blue
    uint8_t readIndex = 0;
    uint8_t readComponent = 0;
    uint8_t state = 0;  // read at 3C7h: 3 after a write index, 0 after a read index
};
extern Dac dac;
void loadDefaultPalette();  // the mode set's table; the index registers stay

extern uint8_t currentMode;
void setMode(uint8_t mode, bool clear);

// Power-on state of each part: each puts its own record back as a whole.
void resetPorts();
void resetMouse();
void resetKeyboard();
void resetConsole();

// The console font: codes 32 to 126, 8 rows each, bit 7 the left pixel.
constexpr int FONT_FIRST = 32;
constexpr int FONT_LAST = 126;
extern const uint8_t (&font8x8)[FONT_LAST - FONT_FIRST + 1][8];

}  // namespace dos::core
