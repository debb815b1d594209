// The headless front end: no window, no sound. Tests, and programs run
// without a display, install it, put input into the machine (directly, or
// scheduled after a number of frames or ticks), run a program's loops
// through a callback at each poll, read the log of port writes and write
// the screen to a file. Everything else about the machine (the frame, the DAC, the video
// mode, the tick count, a quit request) they read and set through
// DOS/machine.h, as every front end does.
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

// Mouse hardware: x in half pixels (0..639), y (0..199), button bits
// (1 left, 2 right, 4 middle).
void setMouse(int x, int y, uint16_t buttons);

// Keys into the BIOS buffer (16 keys): a character key, or a key without
// one (getch gives 0, then scanCode; codes in DOS/keys.h). False when the
// buffer is full and the key is lost.
bool pushKey(uint8_t character, uint8_t scanCode = 0);
bool pushExtendedKey(uint8_t scanCode);
// Each character with its US keyboard scan code.
void pushText(const char* text);

// Runs at each input poll (kbhit, getch, int 33h) and at each retrace(),
// so a test can drive a program's loop. Pass nullptr to remove it. getch on
// an empty buffer polls until a key comes; it throws std::logic_error when
// there is no callback, or after 10,000,000 polls without a key.
void onPoll(std::function<void()> callback);

// Every outportb since reset() or clearPortLog(), in order.
const std::vector<PortWrite>& portLog();
void clearPortLog();

// Number of retrace() calls since reset().
uint64_t retraces();

// --- a script for a run without a display -----------------------------------
// A program run headless (a check in a build, a screenshot for a page) needs
// no test framework: it schedules the keys a user would press and writes
// the screen out. Scheduled keys are pressed at the polls and retraces of
// the program, before the callback of onPoll, in the order scheduled; getch
// waits for them as it would for a user.

enum class After {
    frames,  // retrace() calls; while getch waits, the display's refreshes (70 a second)
    ticks,   // BIOS clock ticks (about 18.2 a second)
};

// Presses a key once `count` frames or ticks have passed since this call:
// a character key, or a key without one (character KEY_EXTENDED and its
// scan code; DOS/keys.h names them).
void pressKeyAfter(After unit, uint32_t count, uint8_t character, uint8_t scanCode = 0);

// Writes the screen as a window would show it (the first 64,000 bytes of
// the frame through the DAC, each 6-bit value widened to 8 bits) to `path`
// as a binary PPM picture, 320 x 200. False, with errno set, when the file
// cannot be written.
bool writeScreenshot(const char* path);

}  // namespace dos::headless
