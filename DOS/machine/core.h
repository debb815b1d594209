// State the parts of the machine share among themselves. Only the parts of
// the dos core (DOS/*.cpp but the front ends) and the tests of those parts
// include this header; programs use DOS/dos.h, front ends DOS/machine.h.
#pragma once

#include <cstdint>
#include <mutex>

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

constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;
// The speaker's frequency in thousandths of a hertz is this over the count.
constexpr uint64_t PIT_MILLIHZ = uint64_t{machine::PIT_HZ} * 1000;

// Zero in every byte of the address space.
void clearMemory();

// The installed front end; null before powerOn and after powerOff.
extern const machine::FrontEnd* frontEnd;

// The BIOS tick count (tick_count.cpp): taken from the monotonic clock, stored
// at 0040:006C by the interrupt thread (interrupts.cpp) or, where the machine
// has no such thread, by every call into the machine.
using machine::nowNanos;  // the monotonic clock (DOS/machine.h)
uint32_t currentTicks();
int64_t nextTickNanos();  // monotonic time of the next tick boundary
void storeTicks();        // currentTicks() at 0040:006C, in one atomic store
uint32_t loadTicks();     // the count at 0040:006C, in one atomic load
void refreshTicks();      // storeTicks() unless the interrupt thread runs
void resetTicks();        // from the ticks since local midnight
void setTickCount(uint32_t ticks);
// Held while the count's base changes or the count is stored.
std::recursive_mutex& tickClockLock();
// The lock made anew, free, in a forked child: the parent's thread that
// held it across the fork is another thread there, which may not unlock it.
void renewTickClockLock();

// The machine's interrupts (interrupts.cpp): a thread of the machine's own
// that stores the tick count at each tick boundary.
void startInterrupts();
void stopInterrupts();
bool interruptsRunning();
void retimeTick();  // the tick count changed phase: the next tick follows

// An input poll: throws QuitRequest when a quit is pending, takes the
// front end's events, and throws if they asked to quit.
void pollInput();
void throwIfQuitRequested();

// Services behind int86; each changes only the registers it answers in.
void videoService(REGS& r);
void mouseService(REGS& r);

// The VGA DAC (ports 3C7h to 3C9h, dac.cpp): its colour table, 256 x (red,
// green, blue) of 6 bits each, and the index registers that walk through it.
struct Dac {
    uint8_t table[machine::DAC_SIZE] = {};
    uint8_t writeIndex = 0;
    uint8_t writeComponent = 0;  // 0 red, 1 green, 2 blue
    uint8_t readIndex = 0;
    uint8_t readComponent = 0;
    uint8_t state = 0;  // read at 3C7h: 3 after a write index, 0 after a read index
};
extern Dac dac;
void writeDacReadIndex(uint8_t value);   // port 3C7h
void writeDacWriteIndex(uint8_t value);  // port 3C8h
void writeDacData(uint8_t value);        // port 3C9h
uint8_t readDacData();                   // port 3C9h
void resetDac();
void loadDefaultPalette();  // the mode set's table; the index registers stay

// Timer channel 2 and the speaker gate (ports 42h, 43h, 61h; pit_speaker.cpp).
void writePitControl(uint8_t value);
void writePitCount(uint8_t value);
uint8_t readPitCount();
void writeSystemControl(uint8_t value);
uint8_t readSystemControl();
void resetSpeaker();

extern uint8_t currentMode;
void setMode(uint8_t mode, bool clear);

// Power-on state of each part: each puts its own record back as a whole.
void resetPorts();  // the DAC, the speaker and the port observer
void resetMouse();
void resetKeyboard();
void resetConsole();

// The console font: codes 32 to 126, 8 rows each, bit 7 the left pixel.
constexpr int FONT_FIRST = 32;
constexpr int FONT_LAST = 126;
extern const uint8_t (&font8x8)[FONT_LAST - FONT_FIRST + 1][8];

}  // namespace dos::core
