// State the parts of the machine share among themselves. Only the parts of
// the dos core (DOS/*.cpp but the front ends) and the tests of those parts
// include this header; programs use DOS/dos.h, front ends DOS/machine.h.
#pragma once

#include <cstdint>

#include "DOS/dos.h"
#include "DOS/machine.h"

namespace dos::core {

// The real-mode address space as bytes (see dos::realModeMemory).
constexpr uint8_t* addressSpace = realModeMemory.bytes;

constexpr uint32_t VGA_BASE = 0xA0000;
constexpr uint32_t TEXT_BASE = 0xB8000;
constexpr uint32_t BDA_VIDEO_MODE = 0x449;
constexpr uint32_t BDA_COLUMNS = 0x44A;
constexpr uint32_t BDA_TICKS = 0x46C;

// Zero in every byte of the address space.
void clearMemory();

// The installed front end; null before powerOn and after powerOff.
extern const machine::FrontEnd* frontEnd;

// The BIOS tick count (tick_count.cpp): taken from the monotonic clock, stored
// at 0040:006C by the timer interrupt (interrupts.cpp) or, where the machine has
// no timer, by every call into the machine.
uint32_t currentTicks();
int64_t nextTickNanos();  // monotonic time of the next tick boundary
void storeTicks();        // currentTicks() at 0040:006C; signal-safe
void refreshTicks();      // storeTicks() unless the timer interrupt runs
void resetTicks();        // from the ticks since local midnight
void setTickCount(uint32_t ticks);

// The machine's interrupts (interrupts.cpp), delivered as a signal to the thread
// that powered the machine on: the timer tick, and the display's vertical
// retrace when the front end asks for it.
void startInterrupts();
void stopInterrupts();
bool timerRunning();
void retimeTick();  // the tick count changed phase: the tick timer follows
// Keeps the interrupts off the calling thread while it changes what their
// handlers read or write.
class InterruptsOff {
public:
    InterruptsOff();
    ~InterruptsOff();
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

private:
    [[maybe_unused]] bool wasOff_;  // read only where the machine has timers
};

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
