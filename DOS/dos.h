// The emulated PC: the services DOS, the BIOS, the VGA card, the mouse driver,
// the console library and the PC speaker gave a program, with the same names
// and the same observable effects. One machine per process.
//
// The machine is driven by a front end (DOS/sdl.h for a real window,
// DOS/headless.h for tests). A program installs its front end before the
// first call that reads input; kbhit, getch and the mouse driver's requests
// throw std::logic_error on a machine that was never powered on, since no
// key or click could ever reach them. Memory and the pointers into it are
// valid from the moment the program is loaded, before any constructor runs.
//
// The timer: as on a PC, the BIOS tick count at 0040:006C advances by itself,
// 1,193,180 / 65,536 (about 18.2065) times a second, whatever the program
// does; a loop that only reads it sees it change. It stands for the timer
// interrupt (IRQ 0): a POSIX timer delivers a real-time signal (SIGRTMIN) to
// the thread that powered the machine on, at each tick boundary, and its
// handler stores the count there, on that thread, so the program's reads and
// the interrupt's writes never run at the same time and never race. Call into
// the machine from that thread only. The count starts at the ticks since
// local midnight and is taken from the monotonic clock, so changes of the
// wall clock do not make it jump. In builds without POSIX timers (the
// browser) every call into the machine brings the count up to date instead.
//
// Quitting: when the user closes the window, or the process receives SIGINT
// or SIGTERM, the machine throws dos::QuitRequest from the next call that
// polls for input (kbhit, getch, the mouse driver's int 33h requests) or
// waits for the display (retrace). The program's top level catches it and
// takes its own exit path; calls that do not poll (video, ports, memory,
// console output) keep working, so the exit path can restore the display.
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

// Pointer to the byte at segment:offset (linear address segment * 16 +
// offset). A constant expression, so a pointer taken from it in static
// storage is valid before any constructor runs.
constexpr uint8_t* memory(uint16_t segment, uint16_t offset) {
    return realModeMemory.bytes + (uint32_t(segment) << 4) + offset;
}

// Pointer to the 16-bit little-endian word at segment:offset, whose linear
// address must be even (0000:046C, the low word of the tick count, is).
constexpr uint16_t* memoryWord(uint16_t segment, uint16_t offset) {
    return realModeMemory.words + (((uint32_t(segment) << 4) + offset) >> 1);
}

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
// stores every register afterwards in *out. Services: 10h (functions 00h,
// 0Fh) and 33h (functions 0, 1, 2, 3, 4, 0Bh). Returns out->x.ax.
int int86(int intno, REGS* in, REGS* out);

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// Console library. Text goes into the graphics frame as the BIOS teletype
// writes it in mode 13h: 40 x 25 cells of 8 x 8 pixels, glyphs in colour 15
// on colour 0, columns taken modulo 40. Coordinates are 1-based.
void gotoxy(int x, int y);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes `text` as cprintf("%s", text) would, without formatting; returns 0.
int cputs(const char* text);
int kbhit();
int getch();

// The picture is complete: the front end shows it and waits for the next
// display refresh (the window front end), or returns at once (headless).
void retrace();

}  // namespace dos
