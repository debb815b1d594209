// The emulated PC: the services DOS, the BIOS, the VGA card, the mouse driver,
// the console library and the PC speaker gave a program, with the same names
// and the same observable effects. One machine per process.
//
// The machine is driven by a front end, which a program installs before the
// first call that reads input: DOS/sdl.h for a real window, DOS/web.h for a
// web page (emscripten), DOS/headless.h for tests and runs without a display.
// kbhit, getch and the mouse driver's requests throw std::logic_error on a
// machine that was never powered on, since no key or click could ever reach
// them. Memory and the pointers into it are valid from the moment the
// program is loaded, before any constructor runs. Call into the machine from
// one thread, the one that powered it on.
//
// The timer: as on a PC, the BIOS tick count at 0040:006C advances by itself,
// 1,193,180 / 65,536 (about 18.2065) times a second, whatever the program
// does; a loop that only reads it sees it change. It stands for the timer
// interrupt (IRQ 0): a thread of the machine's own stores each new count as
// one aligned 32-bit store, so a program reading it through a volatile
// pointer sees the old count or the new one, never a mix. Nothing signals
// or interrupts the program's thread: its own sleeps and blocking calls last
// their full time, and the signals it blocks or handles are its own. The
// count starts at the ticks since local midnight and is taken from the
// monotonic clock, so changes of the wall clock do not make it jump. In the
// browser, which gives a program one thread, every call into the machine
// brings the count up to date instead.
//
// The display: the picture a front end shows is the program's frame
// (A000:0000) through the DAC, whatever the program does. A program that
// calls retrace() is paced by it: the frame is shown there and the call
// returns at the display's next refresh (70 a second, as mode 13h; in the
// window sooner when input comes, but never more than once a refresh), and
// getch() keeps showing the frame while it waits. A program that never
// calls retrace(), polling kbhit(), reading the tick count or only
// computing, has its frame shown all the same, at the display's rate
// (DOS/sdl.h says how). The headless front end shows nothing and retrace()
// returns at once.
//
// Quitting: when the user closes the window or the page's program is told
// to stop, or the process receives SIGINT or SIGTERM under a window, the
// machine throws dos::QuitRequest from the next call that polls for input
// (kbhit, getch, the mouse driver's int 33h requests) or waits for the
// display (retrace). The program's top level catches it and takes its own
// exit path; calls that do not poll (video, ports, memory, console output)
// keep working, so the exit path can restore the display.
#pragma once

#include <cstdint>

namespace dos {

// The real-mode address space: 1 MiB plus the 64 KiB reachable above it with
// segment FFFFh, zero at load. Its bytes are reached through memory(); the
// 16-bit view exists so that a pointer to a word (the tick count) is a
// constant too.
constexpr uint32_t ADDRESS_SPACE_SIZE = 0x110000;
union RealModeMemory {
    uint8_t bytes[ADDRESS_SPACE_SIZE];
    uint16_t words[ADDRESS_SPACE_SIZE / 2];
};
extern RealModeMemory realModeMemory;

// The frame of mode 13h at A000:0000: 320 x 200 pixels, one byte each, row
// after row; the VGA window holds it and 1,536 bytes more that are not shown.
constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 200;
constexpr uint32_t VGA_WINDOW_SIZE = 65536;

// Pointer to the byte at segment:offset (linear address segment * 16 +
// offset). A constant expression, so a pointer taken from it in static
// storage is valid before any constructor runs. A000:0000 is the VGA window
// (65,536 bytes, the first 64,000 shown), B800:0000 the colour text buffer,
// 0040:006C the BIOS tick count (32 bits, little-endian).
constexpr uint8_t* memory(uint16_t segment, uint16_t offset) {
    return realModeMemory.bytes + (uint32_t(segment) << 4) + offset;
}

// Pointer to the 16-bit little-endian word at segment:offset, whose linear
// address must be even (0000:046C, the low word of the tick count, is).
constexpr uint16_t* memoryWord(uint16_t segment, uint16_t offset) {
    return realModeMemory.words + (((uint32_t(segment) << 4) + offset) >> 1);
}

// The registers of a software interrupt, as words or as bytes: h.al is the
// low and h.ah the high byte of x.ax, and likewise for bx, cx and dx.
struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};

struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};

union REGS {
    WORDREGS x;
    BYTEREGS h;
};

// Thrown from input polls and retrace() once a quit has been requested.
struct QuitRequest {};

// Software interrupt: loads the registers from *in, runs the service and
// stores every register afterwards in *out (in and out may be the same
// block). Returns out->x.ax. Services:
//   10h video BIOS: AH = 00h sets mode AL (mode 13h: 320 x 200, 256 colours;
//       bit 7 of AL keeps the frame), AH = 0Fh returns the mode in AL and
//       80 (columns) in AH;
//   33h mouse driver: AX = 0 reset (AX = FFFFh, BX = 2 buttons), 1 show
//       and 2 hide the driver's cursor (a counter: shown at 0, reset sets
//       -1), 3 status (BX button bits 0 left, 1 right, 2 middle; CX x in
//       half pixels 0..639, DX y 0..199), 4 move to CX, DX, 0Bh motion since
//       the last 0Bh in CX, DX. A register a request does not set keeps its
//       value. Being input, int 33h throws like kbhit (above).
// Other interrupts and functions change no register.
int int86(int intno, REGS* in, REGS* out);

// I/O ports: 3C7h/3C8h set the DAC's read/write index, 3C9h reads or writes
// its red, green, blue in turn (6 bits, 0..63; the index moves on after each
// blue, 255 wrapping to 0); 43h/42h the control word and the low, high count
// bytes of timer channel 2; 61h the system control port (bit 0 gates timer
// channel 2, bit 1 drives the speaker from it; reads give the last value
// written, 0 at power-on). Other ports read FFh and ignore writes.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// Console library. Text goes into the graphics frame as the BIOS teletype
// writes it in mode 13h: 40 x 25 cells of 8 x 8 pixels, glyphs in colour 15
// on colour 0, columns taken modulo 40. In the text modes it goes into the
// text buffer at B800:0000 instead.

// Moves the text cursor to column x, row y, both 1-based (row 1..25).
void gotoxy(int x, int y);

// Prints like printf at the text cursor and moves it on; '\n' goes to the
// start of the next row, a long line wraps, and a new line below row 25
// scrolls the whole screen up one text row (8 pixels in mode 13h). Returns
// the number of characters printed, or a negative value for a bad format.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes `text` as cprintf("%s", text) would, without formatting; returns 0.
int cputs(const char* text);

// 1 when a key waits in the BIOS keyboard buffer (16 keys), 0 otherwise;
// never waits. Takes the front end's pending events first.
int kbhit();

// Takes the next key, waiting for one (the window keeps showing the frame
// meanwhile), without echo: its character, or for a key without one
// (arrows, F1...) 0 and then its scan code at the next call (72 up, 80
// down, 75 left, 77 right). ESC is 27, Enter 13; DOS/keys.h names them.
int getch();

// The picture is complete: the front end shows it and waits for the next
// display refresh (the window front end), or returns at once (headless).
// See "The display" above. A program that animates calls it once a frame:
// it runs at the display's 70 frames a second with the CPU at rest.
void retrace();

// Waits `milliseconds` ms, as the DOS compilers' delay() did: a sleep to a
// deadline on the monotonic clock, carried on through any interruption of
// the host's sleep. The window keeps showing the frame meanwhile, and keys
// and clicks wait in the keyboard buffer and the mouse driver.
void delay(unsigned milliseconds);

}  // namespace dos
