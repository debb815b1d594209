// The headless front end: no window, no sound. Tests, and programs run
// without a display, drive the machine through it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace dos::headless {

struct PortWrite {
    uint16_t port;
    uint8_t value;
};

// Installs the headless front end and resets the whole machine: memory,
// video mode 03h, DAC, keyboard, mouse, speaker, port log, callback, quit.
// The calling thread becomes the program's: the timer interrupt comes to it.
void reset();

// Mouse hardware: x in half pixels (0..639), y (0..199), button bits.
void setMouse(int x, int y, uint16_t buttons);

// Keys into the BIOS buffer (16 keys; a 17th waiting is lost). A character
// key, or a key without one (getch gives 0, then scanCode).
void pushKey(uint8_t character, uint8_t scanCode = 0);
void pushExtendedKey(uint8_t scanCode);
void pushText(const char* text);

// Runs at each input poll (kbhit, getch, int 33h) and at each retrace(),
// so a test can drive a program's loop. Pass nullptr to remove it. getch on
// an empty buffer polls until a key comes; it throws std::logic_error when
// there is no callback, or after 10,000,000 polls without a key.
void onPoll(std::function<void()> callback);

// Makes the next poll throw dos::QuitRequest, as closing the window does.
void requestQuit();

const uint8_t* frame();  // the 64,000 displayed bytes of the VGA window
const uint8_t* dac();    // 768 bytes, 6-bit red, green, blue
uint8_t videoMode();
bool mouseCursorShown();

const std::vector<PortWrite>& portLog();
void clearPortLog();

// Sets the BIOS tick count at 0040:006C; it keeps advancing from there.
void setTicks(uint32_t ticks);

// Number of retrace() calls since reset().
uint64_t retraces();

}  // namespace dos::headless
