// A DOS-style program for the end-to-end checks of the window's picture. It
// never calls dos::retrace(): whatever it draws must reach the window by
// the machine's own display.
//
//   frame_probe kbhit|clock|compute STEPS
//     Fills the frame STEPS times, half a second apart, each time with the
//     other of palette entries 1 and 2 set to the next colour, and prints
//     "STEP SECONDS R G B" (the monotonic time of the fill, the DAC's 6-bit
//     colour) on stdout as soon as the fill is done. Between fills it only
//     polls kbhit(), only reads the tick count through a volatile pointer,
//     or only computes, without calling the machine at all.
//   frame_probe pattern kbhit|getch|clock|compute|delay|retrace SECONDS
//     Draws a pattern in which every frame pixel differs from its
//     neighbours, in a palette of 256 different colours, prints "drawn",
//     and then for SECONDS seconds only polls kbhit(), waits in getch() (a
//     key ends it early), reads the tick count, computes, sleeps in
//     dos::delay() or calls retrace().
// Exits with status 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "DOS/dos.h"
#include "DOS/sdl.h"

namespace {

constexpr uint8_t COLOURS[][3] = {
    {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 63, 63}, {32, 16, 8},
};

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void setMode13h() {
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);
}

void setColour(uint8_t index, const uint8_t* rgb) {
    dos::outportb(0x3C8, index);
    for (int i = 0; i < 3; ++i) dos::outportb(0x3C9, rgb[i]);
}

uint8_t* frame() { return dos::memory(0xA000, 0); }

volatile uint64_t sink = 0;  // keeps the computation from being optimised away

void waitPollingKeyboard(double until) {
    while (now() < until)
        if (dos::kbhit()) dos::getch();
}

void waitReadingClock(int ticks) {
    const volatile uint16_t* clock = dos::memoryWord(0x40, 0x6C);
    for (int seen = 0; seen < ticks; ++seen) {
        const uint16_t start = *clock;
        while (*clock == start) {
        }
    }
}

void waitComputing(double until) {
    uint64_t x = sink;
    while (now() < until)
        for (int i = 0; i < 100000; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
    sink = x;
}

int steps(const char* how, int count) {
    for (int step = 0; step < count; ++step) {
        const uint8_t index = static_cast<uint8_t>(1 + step % 2);
        const uint8_t* colour = COLOURS[step % (sizeof COLOURS / sizeof COLOURS[0])];
        setColour(index, colour);
        std::memset(frame(), index, 64000);
        std::printf("%d %.6f %d %d %d\n", step, now(), colour[0], colour[1], colour[2]);
        std::fflush(stdout);
        const double until = now() + 0.5;
        if (std::strcmp(how, "kbhit") == 0)
            waitPollingKeyboard(until);
        else if (std::strcmp(how, "clock") == 0)
            waitReadingClock(9);  // 9 ticks: half a second
        else
            waitComputing(until);
    }
    return 0;
}

int pattern(const char* how, int seconds) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t rgb[3] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 2) & 63),
                                static_cast<uint8_t>(63 - (i & 63))};
        setColour(static_cast<uint8_t>(i), rgb);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) frame()[y * 320 + x] = static_cast<uint8_t>(x + 64 * (y % 4));
    std::printf("drawn\n");
    std::fflush(stdout);
    const double until = now() + seconds;
    if (std::strcmp(how, "kbhit") == 0) {
        waitPollingKeyboard(until);
    } else if (std::strcmp(how, "getch") == 0) {
        dos::getch();
    } else if (std::strcmp(how, "clock") == 0) {
        waitReadingClock(seconds * 182 / 10);
    } else if (std::strcmp(how, "compute") == 0) {
        waitComputing(until);
    } else if (std::strcmp(how, "delay") == 0) {
        dos::delay(static_cast<unsigned>(seconds) * 1000);
    } else {
        while (now() < until) dos::retrace();
    }
    return 0;
}

bool oneOf(const char* word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (std::strcmp(word, w) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool stepped = argc == 3 && oneOf(argv[1], {"kbhit", "clock", "compute"});
    const bool still = argc == 4 && std::strcmp(argv[1], "pattern") == 0 &&
                       oneOf(argv[2], {"kbhit", "getch", "clock", "compute", "delay", "retrace"});
    if (!stepped && !still) {
        std::fprintf(stderr, "usage: frame_probe kbhit|clock|compute STEPS | "
                             "frame_probe pattern kbhit|getch|clock|compute|delay|retrace SECONDS\n");
        return 2;
    }
    dos::sdl::powerOn("frame_probe");
    setMode13h();
    int status = 0;
    try {
        status = stepped ? steps(argv[1], std::atoi(argv[2])) : pattern(argv[2], std::atoi(argv[3]));
    } catch (const dos::QuitRequest&) {
    }
    dos::sdl::powerOff();
    return status;
}
