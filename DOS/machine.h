// The emulated PC's state as its front ends see it: the input they feed in,
// the frame, DAC and speaker they show, a quit request. Programs use
// DOS/dos.h; the machine's own files, its front ends, and the tests and
// benchmarks that read or set the machine include this header.
#pragma once

#include <cstdint>

#include "DOS/dos.h"

namespace dos::machine {

using dos::FRAME_HEIGHT;
using dos::FRAME_WIDTH;
using dos::VGA_WINDOW_SIZE;
constexpr uint32_t FRAME_SIZE = FRAME_WIDTH * FRAME_HEIGHT;  // the displayed part of the window
constexpr uint32_t DAC_SIZE = 256 * 3;  // red, green, blue of each of 256 colours
constexpr int KEYBOARD_BUFFER_SIZE = 16;
// The timer chip's input clock: 1,193,180 counts a second. The BIOS tick
// comes every 65,536 counts, the speaker's square wave every `count`.
constexpr uint32_t PIT_HZ = 1193180;
constexpr uint32_t TICK_DIVISOR = 65536;

// What a front end provides. Every hook may be null (nothing to do).
struct FrontEnd {
    void (*pump)();                         // take pending events into the machine
    void (*present)();                      // show the frame, wait for the display refresh
    void (*waitForKey)();                   // block until a key waits or a quit is requested
    void (*speakerChanged)();               // port 61h bits or the PIT channel 2 count changed
    void (*mouseCursorChanged)(bool shown); // the driver's show counter crossed 0
    // Sleep until `deadlineNanos` on the monotonic clock (dos::delay), for
    // a front end that must not block its thread (the browser's) or that
    // shows the picture meanwhile (the window's); null: the machine sleeps
    // the program's thread.
    void (*sleepUntil)(int64_t deadlineNanos);
};

// The monotonic clock, in nanoseconds, that the machine's deadlines are on
// (the tick count's, sleepUntil's): a front end times its own waits by it.
int64_t nowNanos();

// Installs the front end and resets the machine to its power-on state:
// mode 03h, empty keyboard buffer, mouse driver not reset, speaker silent,
// tick count from the local time of day.
// The calling thread becomes the program's thread: the hooks are called on
// it, and input goes into the machine on it alone.
void powerOn(const FrontEnd* frontEnd);
// Stops the interrupts and removes the front end: input calls fail again as
// on a machine never powered on. Memory keeps its contents.
void powerOff();

// The VGA window at A000:0000 (65,536 bytes; the first 64,000 are shown).
uint8_t* vgaWindow();
// The DAC: 256 entries of red, green, blue, 6 bits each (0..63), DAC_SIZE
// bytes.
const uint8_t* dac();
// A 6-bit DAC value as the 8 bits a display shows: 0 stays 0 and 63
// becomes 255, the top bits repeated below as a VGA's converter does.
constexpr uint8_t dacToEightBits(uint8_t value) {
    value &= 63;
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}
uint8_t videoMode();

// Mouse hardware as the driver sees it: x in half pixels 0..639, y 0..199,
// button bits 0 left, 1 right, 2 middle. Positions are clamped to the range.
void setMouse(int x, int y, uint16_t buttons);
void moveMouse(int x, int y);  // absolute, keeps the buttons
// A button pressed here is reported down by the driver's next status
// request (function 3) even if it is released again before it: feed every
// press and release as it happens, never only the state after a batch.
void setMouseButtons(uint16_t buttons);
bool mouseCursorShown();  // the driver's show counter is 0

// The BIOS keyboard buffer. False when the buffer is full (the key is lost).
bool pushKey(uint8_t character, uint8_t scanCode);
bool keyWaiting();
// How many times the program has read the keyboard (kbhit, getch) since
// power-on, counted as each call begins, before its poll reaches the front
// end's pump hook: a front end that puts keys of its own on the screen
// shows them while this grows, and not on screens that read only the mouse.
uint64_t keyboardReads();

// The BIOS tick count at 0040:006C; it keeps advancing from a set value.
uint32_t ticks();
void setTicks(uint32_t ticks);

// Called with every outportb, before the port takes the value (null: none).
// powerOn removes it.
void observePortWrites(void (*observer)(uint16_t port, uint8_t value));

// Quit (window closed, SIGINT, SIGTERM). Safe to call from a signal handler
// or another thread.
void requestQuit();
bool quitRequested();

// The speaker: sounding while bits 0 and 1 of port 61h are both set.
bool speakerOn();
uint32_t speakerFrequencyMilliHz();  // PIT_HZ * 1000 / count (count 0 = 65,536)

}  // namespace dos::machine
