// The examples' front end: a window, or the headless machine with a scripted
// hand that presses ESC after a number of ticks (see front_end.h), through
// the headless front end's own script (DOS/headless.h).
#include "front_end.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl.h"
#include "NURV/NURV.h"

namespace example {
namespace {

struct Options {
    bool headless = false;
    long ticks = 55;
    bool drag = false;
    int from[2] = {0, 0};  // screen pixels
    int to[2] = {0, 0};
    const char* screenshot = nullptr;
    const char* speaker = nullptr;
};

Options options;
const char* program = "example";
uint16_t startTick = 0;
bool escPressed = false;

// Every tone the program started: each count loaded into timer channel 2
// after a control word, as the frequency it gives, and 0 each time port 61h
// takes the speaker off.
void writeSpeaker(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (!file) {
        std::perror(path);
        return;
    }
    int countBytes = 2;  // bytes of the count written since the control word
    uint8_t low = 0;
    bool sounding = false;
    for (const dos::headless::PortWrite& write : dos::headless::portLog()) {
        if (write.port == 0x43) {
            countBytes = 0;
        } else if (write.port == 0x42 && countBytes < 2) {
            if (countBytes++ == 0) {
                low = write.value;
                continue;
            }
            const uint32_t count = low | write.value << 8;
            std::fprintf(file, "%.2f\n", 1193180.0 / (count ? count : 65536));
        } else if (write.port == 0x61) {
            const bool on = (write.value & 3) == 3;
            if (sounding && !on) std::fprintf(file, "0\n");
            sounding = on;
        }
    }
    std::fclose(file);
}

// The scripted hand, at every input poll the program makes.
void onPoll() {
    static volatile uint16_t* const ticks = nurv::clock;
    const long elapsed = uint16_t(*ticks - startTick);
    if (options.drag) {
        const long half = options.ticks / 2;
        if (elapsed < half) {
            const int x = int(options.from[0] + (options.to[0] - options.from[0]) * elapsed / half);
            const int y = int(options.from[1] + (options.to[1] - options.from[1]) * elapsed / half);
            dos::headless::setMouse(2 * x, y, 1);
        } else {
            dos::headless::setMouse(2 * options.to[0], options.to[1], 0);
        }
    }
    if (options.screenshot && !escPressed && elapsed >= options.ticks) {
        if (!dos::headless::writeScreenshot(options.screenshot)) std::perror(options.screenshot);
        dos::headless::pushKey(dos::KEY_ESC, dos::SCAN_ESC);
        escPressed = true;
    }
    // A hand is slower than a loop: a thousand looks a second are plenty,
    // and a program waiting in getch does not spin a core meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool refuse(const char* option, const char* why) {
    std::fprintf(stderr, "%s: %s %s\n", program, option, why);
    return false;
}

bool readTicks(const char* text) {
    char* end = nullptr;
    const long ticks = std::strtol(text, &end, 10);
    if (*end != '\0' || ticks < 1 || ticks > 65535) return false;
    options.ticks = ticks;
    return true;
}

bool readDrag(const char* text) {
    int* v[4] = {&options.from[0], &options.from[1], &options.to[0], &options.to[1]};
    char tail = '\0';
    if (std::sscanf(text, "%d,%d,%d,%d%c", v[0], v[1], v[2], v[3], &tail) != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (*v[i] < 0 || *v[i] >= (i % 2 == 0 ? 320 : 200)) return false;
    options.drag = true;
    return true;
}

}  // namespace

bool powerOn(int* argc, char** argv, const char* title) {
    program = title;
    // The window's own options first (--fullscreen, --window, --help,
    // --version), as every program with a window takes them.
    dos::sdl::WindowOptions window;
    const dos::sdl::ProgramInfo info{
        title, "1.0", "[--headless [--ticks N] [--drag X0,Y0,X1,Y1] [--screenshot FILE] [--speaker FILE]] ...",
        "--headless runs without a window and presses ESC after --ticks N ticks of the BIOS clock\n"
        "(55, about 3 seconds, unless given).\n"};
    const int status = dos::sdl::takeOptions(argc, argv, info, &window);
    if (status >= 0) std::exit(status);
    int kept = 1;
    bool headlessOnly = false;
    for (int i = 1; i < *argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < *argc ? argv[i + 1] : nullptr;
        if (std::strcmp(option, "--headless") == 0) {
            options.headless = true;
            continue;
        }
        if (std::strncmp(option, "--", 2) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        if (!value) return refuse(option, "needs a value");
        if (std::strcmp(option, "--ticks") == 0) {
            if (!readTicks(value)) return refuse(option, "takes a number of ticks from 1 to 65535");
        } else if (std::strcmp(option, "--drag") == 0) {
            if (!readDrag(value)) return refuse(option, "takes X0,Y0,X1,Y1 on the 320 x 200 screen");
        } else if (std::strcmp(option, "--screenshot") == 0) {
            options.screenshot = value;
        } else if (std::strcmp(option, "--speaker") == 0) {
            options.speaker = value;
        } else {
            return refuse(option, "is not an option");
        }
        headlessOnly = true;
        ++i;
    }
    *argc = kept;
    argv[kept] = nullptr;
    if (headlessOnly && !options.headless) return refuse("--ticks, --drag, --screenshot and --speaker", "need --headless");

    if (!options.headless) {
        dos::sdl::powerOn(title, window);
        return true;
    }
    dos::headless::reset();
    startTick = *nurv::clock;
    // The scripted hand: ESC after the ticks (with the screen as it was,
    // when asked for), the drag meanwhile.
    if (!options.screenshot)
        dos::headless::pressKeyAfter(dos::headless::After::ticks, uint32_t(options.ticks), dos::KEY_ESC, dos::SCAN_ESC);
    dos::headless::onPoll(onPoll);
    return true;
}

void powerOff() {
    if (!options.headless) {
        dos::sdl::powerOff();
        return;
    }
    dos::headless::onPoll(nullptr);
    if (options.speaker) writeSpeaker(options.speaker);
}

}  // namespace example
