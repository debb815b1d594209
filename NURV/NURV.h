// NURV, the device layer: VGA video, pixels and palette, the mouse driver,
// lines and polygons, the PC speaker and the stream skip.
//
// Nothing here clips, validates or reports an error: each operation does one
// thing to the machine and trusts its arguments. Screen coordinates are
// column 0..319 and row 0..199 from the top left, passed as unsigned 16-bit
// values; off the screen they land where the 16-bit frame offset puts them.
// Operations that keep working values in static storage (plotLine, fskip,
// the requests through `in` and `out`) are not reentrant: one thread.
//
// The mouse requests need a machine that a front end has powered on
// (DOS/dos.h); video, pixels, palette and speaker work before that too.
#pragma once

#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"

namespace nurv {

using dos::REGS;

// One colour on the 0..255 scale; a palette is an array of them, colour k
// at index k, 256 when full. The readers hand palettes out in this form.
struct paletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// --- video, pixels, palette -------------------------------------------------

// Pointers into PC memory, valid from the moment the program is loaded
// (before any constructor runs).
//
// videoMemory: the VGA window, 65,536 bytes. In mode 13h its first 64,000
// are the screen, one palette index per pixel, rows of 320 bytes from the
// top left; offsets 64,000 to 65,535 exist but are not shown.
// textMemory: the colour text buffer; nothing in NURV uses it.
// clock: the low 16 bits of the BIOS tick count (0040:006C), ticks since
// midnight, 1,193,180 / 65,536 (about 18.2065) a second; it advances by
// itself once a front end has powered the machine on (before that, only at
// calls into the machine) and wraps every 65,536 ticks (one hour). A loop
// that waits for it to change must read it through a volatile pointer, or
// the compiler may read it only once:
//     volatile uint16_t* ticks = nurv::clock;
//     uint16_t last = *ticks;
//     while (*ticks == last) {}
//
// The frame pointer and the two shift counts are fixed when the program
// loads and never written again; being const, they cannot be changed by a
// pixel store either, so a loop of pixel operations reads them only once.
// The shift counts are defined here, so that every caller sees their values
// and its row offsets compile to fixed shifts.
extern uint8_t* const videoMemory;  // A000:0000
extern uint8_t* textMemory;         // B800:0000
extern uint16_t* clock;             // 0000:046C, low 16 bits of the BIOS tick count
inline const uint8_t videoShift1 = 8;  // (y << 8) + (y << 6) = 320 * y
inline const uint8_t videoShift2 = 6;

// Every BIOS video and mouse driver request passes through these two blocks,
// one request at a time: the library fills `in`, dos::int86 runs the request
// and leaves every register in `out`. A field a request does not set keeps
// what the previous request left. A program may issue its own requests
// through them as well.
extern REGS in;
extern REGS out;

// The pixel operations are defined here so that a caller's loop compiles
// them in place: a tile blit makes 256 of these calls and the screen clear
// 64,000. The row offset is two shifts and an add of the stored shift counts,
// every step modulo 65,536, so rows past the frame wrap into its start as on
// the real card.

// The frame offset of pixel (x, y): (320 * y + x) mod 65,536.
inline uint16_t pixelOffset(uint16_t x, uint16_t y) {
    return uint16_t(uint16_t(uint16_t(y << videoShift1) + uint16_t(y << videoShift2)) + x);
}

// Writes palette index `color` at pixelOffset(x, y). Nothing clips: x = 320
// is the first pixel of the next row, rows 200 to 204 land in the
// undisplayed tail, and (0, 205) wraps to offset 64.
inline void plotPixel(uint16_t x, uint16_t y, uint8_t color) {
    videoMemory[pixelOffset(x, y)] = color;
}

// Writes `color` at frame offset `pos` (0..63,999 shown; 320 * y + x).
inline void plotLinearPixel(uint16_t pos, uint8_t color) {
    videoMemory[pos] = color;
}

// The palette index at the offset plotPixel(x, y, ...) writes.
inline uint8_t fetchPixel(uint16_t x, uint16_t y) {
    return videoMemory[pixelOffset(x, y)];
}

// Sets BIOS video mode `video` (0x13: 320 x 200, 256 colours) and returns
// the mode that was current before, to be passed back at exit. Each mode set
// loads the VGA's default palette and clears the screen, unless bit 7 of
// `video` is set. The machine starts in mode 0x03 (text); no mode number is
// refused.
uint8_t setVideo(uint8_t video);

// The current BIOS video mode.
uint8_t getVideo();

// Loads the DAC's colours 0 to n - 1 from pal[0] to pal[n - 1], each
// component shifted right by 2 (0..255 becomes the DAC's 0..63, truncated:
// 255, 128, 3 gives 63, 32, 0). Colours n to 255 keep theirs; with n above
// 256 the DAC index wraps and colour 0 is loaded again. Reads n entries with
// no check; pal stays the caller's.
void setPalette(paletteEntry* pal, uint16_t n);

// --- mouse driver -----------------------------------------------------------

// A snapshot of the pointer, refreshed by getMouseStatus and updateMouse.
// The screen column is x / 2, the row y.
struct mouse {
    uint8_t buttonLeft : 1;    // 1 while the left button is down
    uint8_t buttonRight : 1;   // 1 while the right button is down
    uint8_t buttonMiddle : 1;  // 1 while the middle button is down
    uint8_t buttons : 4;       // buttons the driver reported at reset: 2, or 0
    int16_t x;  // half pixels, 0..639
    int16_t y;  // pixel rows, 0..199
};

// Calls driver function `status` (int 33h, AX = status) and ignores the
// reply: 1 shows the driver's own cursor (in a window, the system pointer
// over it), 2 hides it. The driver counts: after two hides it takes two
// shows to show it again.
void setMouseStatus(uint8_t status);

// Resets the driver (function 0) and notes its button count in m->buttons
// (2 when the driver reports two buttons, otherwise 0); no other field
// changes. When a driver answered it also shows the driver's cursor
// (setMouseStatus(1)): call setMouseStatus(2) after it to draw a cursor of
// your own. Result: 0 when a driver answered, -1 when none did.
int8_t initMouse(mouse* m);

// Moves the pointer (function 4) to x half pixels, y rows.
void setMousePosition(uint16_t x, uint16_t y);

// Reads position and buttons into *m (function 3); m->buttons is not
// touched. A button pressed and released since the previous call is
// reported down once.
void getMouseStatus(mouse* m);

// Adds the motion since the previous call of this function (function 0Bh,
// in the same units as x and y) to m->x and m->y, wrapping in 16 bits with
// no clamping: they may leave 0..639 and 0..199, even go negative. Buttons
// are not touched.
void updateMouse(mouse* m);

// --- lines and polygons -----------------------------------------------------

// Draws a one-pixel line in `color` through plotPixel, both endpoints
// included, max(|tx - fx|, |ty - fy|) + 1 pixels; swapping the endpoints
// draws the same pixels. Nothing clips: a negative coordinate reaches
// plotPixel as its 16-bit pattern and wraps. Exact for extents up to 16,383.
// Its working values are static: not reentrant.
void plotLine(int16_t fx, int16_t fy, int16_t tx, int16_t ty, uint8_t color);

// Draws the outline of a polygon of n vertices, v holding 2 * n values
// x0, y0, x1, y1, ... (each taken as its low 16 bits, signed): the edges in
// vertex order, then the closing edge from vertex 0 to vertex n - 1. Nothing
// is filled; v is only read. One vertex draws one pixel; n below 1, nothing.
void plotPoly(int32_t n, int32_t* v, uint8_t color);

// --- PC speaker ---------------------------------------------------------------

// Starts a square wave of x Hz on the speaker, or changes its pitch; it
// sounds until soundStop, also after the call returns. The timer count is
// 1,193,180 / x in 16 bits: below 19 Hz the pitch comes out wrong. 0 Hz is
// silence (soundStop). The window front end plays it through SDL audio,
// opened at the first tone; headless, nothing is heard.
void soundPlay(uint32_t x);

// Silences the speaker; the timer keeps its count.
void soundStop();

// One step of a raw sound file (headerless, one byte a step, byte b meaning
// b * 30 Hz, 0 a rest): reads one byte from `stream` and sounds it. At the
// end of the stream, or on a read error, it rewinds the stream to its first
// byte instead (the tone before keeps sounding), so the file loops. The file
// sets no pace: call it once a step, e.g. once a tick of *clock, and call
// soundStop at the end. Always returns 0.
int8_t soundPlayRawSoundFile(FILE* stream);

// --- streams ------------------------------------------------------------------

// Reads and discards n + 1 bytes (one more than n; n + 1 taken modulo 2^32,
// so n = 4,294,967,295 skips nothing), one fgetc each, without stopping at
// the end of the stream. Its counter is static: not reentrant.
void fskip(FILE* stream, uint32_t n);

}  // namespace nurv
