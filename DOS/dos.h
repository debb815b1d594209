// The emulated PC: the services DOS, the BIOS, the VGA card, the mouse driver,
// the console library and the PC speaker gave a program, with the same names
// and the same observable effects. One machine per process.
//
// The machine is driven by a front end (DOS/sdl.h for a real window,
// DOS/headless.h for tests). A program installs its front end before the
// first call into the machine.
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

// Pointer into the emulated real-mode address space (segment * 16 + offset).
uint8_t* memory(uint16_t segment, uint16_t offset);

// Console library. Text goes into the graphics frame as the BIOS teletype
// writes it in mode 13h: 40 x 25 cells of 8 x 8 pixels, glyphs in colour 15
// on colour 0, columns taken modulo 40. Coordinates are 1-based.
void gotoxy(int x, int y);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kbhit();
int getch();

// The picture is complete: the front end shows it and waits for the next
// display refresh (the window front end), or returns at once (headless).
void retrace();

}  // namespace dos
