// The SDL2 window front end: the window, the picture and the display pacing.
//
// The VGA frame goes through a 256-entry lookup built from the DAC straight
// into the window's own pixels (SDL's window surface; on X11 shared memory),
// scaled by whole pixels to the largest 4:3 area of the window with black
// bands around it. No OpenGL is involved: on a machine without a GPU, Mesa's
// software GL would cost far more than the scaling itself.
//
// Pacing: retrace() draws the frame (only the blocks of pixels whose bytes
// changed; all of it when the DAC changed) and then waits for the next
// refresh tick and takes the pending events. A tick is at most 70 a second,
// the VGA's own rate in mode 13h. A screen that redraws nothing costs a
// comparison of 64,000 bytes per tick and sleeps the rest of the time.
#include "DOS/sdl.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <string>

#include "DOS/display_geometry.h"
#include "DOS/machine.h"
#include "DOS/sdl_input.h"
#include "DOS/sdl_speaker.h"
#include "DOS/sdl_video.h"

namespace dos::sdl {
namespace {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;
constexpr int TICKS_PER_SECOND = 70;
constexpr int PUMPS_PER_SECOND = 1000;

struct Window {
    SDL_Window* handle = nullptr;
    SDL_Surface* surface = nullptr;  // the window's pixels, as last fetched
    // Where the picture is drawn when the window's pixels are not 32-bit;
    // it is then copied onto them with a conversion.
    SDL_Surface* shadow = nullptr;
    uint32_t lookupFormat = SDL_PIXELFORMAT_UNKNOWN;  // lookup's pixel format
    display::FramePlacement placement;
    bool shown = false;  // the window shows shownFrame through shownDac
    bool stale = true;   // the whole window needs drawing again
    uint8_t shownFrame[machine::FRAME_SIZE] = {};
    uint8_t shownDac[768] = {};
    uint32_t lookup[256] = {};  // pixel value for each palette index
    uint64_t lastTick = 0;      // performance counter at the last tick
    uint64_t lastPump = 0;      // performance counter when events were last taken
};

Window window;
volatile sig_atomic_t signalsReceived = 0;

extern "C" void onQuitSignal(int sig) {
    // A second signal ends a program that no longer polls for input.
    signalsReceived = signalsReceived + 1;
    if (signalsReceived > 1) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    machine::requestQuit();
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// SDL falls back on drivers that open no window anyone could see
// (offscreen, dummy); without a display the program should say so instead.
// A driver the user names in SDL_VIDEODRIVER is taken as asked.
bool startVideo() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return SDL_Init(SDL_INIT_VIDEO) == 0;
    const bool wayland = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
    std::string firstError;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // The Wayland client library complains on stderr when it has no
        // runtime directory to look in.
        if (name == "wayland" && !wayland) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (firstError.empty()) firstError = SDL_GetError();
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetError("no display (DISPLAY is not set)");
    else
        SDL_SetError("%s", firstError.empty() ? "no video driver" : firstError.c_str());
    return false;
}

[[noreturn]] void failNoWindow() {
    std::string reason = SDL_GetError();
    const char* display = SDL_getenv("DISPLAY");
    if (reason == "x11 not available")  // SDL's words for an unreachable X server
        reason = display ? std::string("cannot connect to the X display ") + display
                         : "no display (DISPLAY is not set)";
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name,
                 reason.c_str());
    powerOff();
    std::exit(1);
}

// 6-bit DAC values widened so that 0 stays 0 and 63 becomes 255.
uint8_t widen(uint8_t value) {
    value &= 63;
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}

void buildLookup(const uint8_t* dac, const SDL_PixelFormat* format) {
    for (int i = 0; i < 256; ++i)
        window.lookup[i] = SDL_MapRGB(format, widen(dac[3 * i]), widen(dac[3 * i + 1]),
                                     widen(dac[3 * i + 2]));
}

// The surface the picture is drawn on, fetched again after every change of
// the window's size; null when SDL cannot give the window's pixels.
SDL_Surface* target() {
    SDL_Surface* surface = SDL_GetWindowSurface(window.handle);
    if (!surface) return nullptr;
    const bool resized = surface != window.surface || surface->w != window.placement.displayWidth ||
                         surface->h != window.placement.displayHeight;
    if (resized) {
        window.surface = surface;
        window.placement = display::fitPicture(surface->w, surface->h);
        if (window.shadow) SDL_FreeSurface(window.shadow);
        window.shadow = nullptr;
        if (surface->format->BytesPerPixel != 4)
            window.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                          SDL_PIXELFORMAT_XRGB8888);
        window.stale = true;
    }
    SDL_Surface* drawn = surface->format->BytesPerPixel == 4 ? surface : window.shadow;
    if (drawn && drawn->format->format != window.lookupFormat) {
        window.lookupFormat = drawn->format->format;
        window.shown = false;  // the lookup is made again for the new format
    }
    return drawn;
}

// The frame's bytes in the window, between two draws: the rectangle that
// holds every change, in frame pixels (empty when nothing changed).
struct Change {
    int firstRow = FRAME_HEIGHT, endRow = 0;
    int firstColumn = FRAME_WIDTH, endColumn = 0;

    void add(int row, int first, int end) {
        if (row < firstRow) firstRow = row;
        endRow = row + 1;
        if (first < firstColumn) firstColumn = first;
        if (end > endColumn) endColumn = end;
    }
};

// Blocks of 8 frame pixels: the play screen animates its water tile by
// tile, so most of a row often stays as it was.
constexpr int BLOCK = 8;

uint64_t block(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Draws frame row `row` where it differs from the shown one, or all of it,
// and takes it as shown.
void drawRow(SDL_Surface* drawn, const uint8_t* frame, int row, bool all, Change* change) {
    const int start = row * FRAME_WIDTH;
    uint8_t* shown = window.shownFrame + start;
    const uint8_t* now = frame + start;
    auto span = [&](int first, int end) {
        std::memcpy(shown + first, now + first, static_cast<size_t>(end - first));
        video::scaleSpan(window.placement, window.shownFrame, window.lookup,
                          static_cast<uint8_t*>(drawn->pixels), drawn->pitch, row, first, end);
        change->add(row, first, end);
    };
    if (all) {
        span(0, FRAME_WIDTH);
        return;
    }
    if (std::memcmp(shown, now, FRAME_WIDTH) == 0) return;
    int first = -1;  // start of the run of changed blocks, if in one
    for (int column = 0; column < FRAME_WIDTH; column += BLOCK) {
        const bool changed = block(shown + column) != block(now + column);
        if (changed && first < 0) first = column;
        if (!changed && first >= 0) {
            span(first, column);
            first = -1;
        }
    }
    if (first >= 0) span(first, FRAME_WIDTH);
}

// Draws whatever changed since the last draw: nothing, the parts of the
// frame that changed, or the whole window.
void draw() {
    if (!window.handle) return;
    SDL_Surface* drawn = target();
    if (!drawn) return;
    const uint8_t* frame = machine::vgaWindow();
    const uint8_t* dac = machine::dac();
    const bool dacChanged =
        !window.shown || std::memcmp(dac, window.shownDac, sizeof window.shownDac) != 0;
    const bool all = dacChanged || window.stale;
    if (!all && std::memcmp(frame, window.shownFrame, sizeof window.shownFrame) == 0) return;
    if (dacChanged) {
        std::memcpy(window.shownDac, dac, sizeof window.shownDac);
        buildLookup(window.shownDac, drawn->format);
    }

    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) {
        window.stale = true;  // try the whole window again next time
        return;
    }
    if (window.stale) SDL_FillRect(drawn, nullptr, SDL_MapRGB(drawn->format, 0, 0, 0));
    Change change;
    for (int row = 0; row < FRAME_HEIGHT; ++row) drawRow(drawn, frame, row, all, &change);
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);

    const display::FramePlacement& placement = window.placement;
    SDL_Rect changed{0, 0, placement.displayWidth, placement.displayHeight};
    if (!window.stale) {
        const int top = display::firstAreaRow(placement, change.firstRow);
        const int left = display::firstAreaColumn(placement, change.firstColumn);
        changed = {placement.x + left, placement.y + top,
                   display::firstAreaColumn(placement, change.endColumn) - left,
                   display::firstAreaRow(placement, change.endRow) - top};
    }
    if (drawn == window.shadow) {
        SDL_Rect place = changed;
        SDL_BlitSurface(drawn, &changed, window.surface, &place);
    }
    if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(window.handle, &changed, 1);
    window.shown = true;
    window.stale = false;
}

// Takes pending events into the machine, unless that was done a moment
// ago: a loop pass polls the keyboard and the mouse several times, and each
// look at the X server's queue is a few system calls.
void pumpSoon() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now - window.lastPump < SDL_GetPerformanceFrequency() / PUMPS_PER_SECOND) return;
    window.lastPump = now;
    input::pumpEvents();
}

// Sleeps until the next refresh tick, then takes the events that came
// meanwhile. A plain sleep costs less than waiting on the X connection, and
// the program looks at its input only between two ticks anyway.
void waitForTick() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / TICKS_PER_SECOND;
    uint64_t next = window.lastTick + period;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now > next + period) next = now;  // far behind: count from here
    while (now < next && !machine::quitRequested()) {
        SDL_Delay(static_cast<uint32_t>(((next - now) * 1000 + frequency - 1) / frequency));
        now = SDL_GetPerformanceCounter();
    }
    input::pumpEvents();
    window.lastTick = next;
    window.lastPump = now;
}

void pumpHook() { pumpSoon(); }

void presentHook() {
    draw();
    waitForTick();
}

void waitForKeyHook() {
    pumpSoon();
    while (!machine::keyWaiting() && !machine::quitRequested()) {
        draw();
        waitForTick();
    }
}

void mouseCursorHook(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

const machine::FrontEnd frontEnd{pumpHook, presentHook, waitForKeyHook, speaker::changed,
                                 mouseCursorHook, nullptr};

}  // namespace

namespace video {

SDL_Window* handle() { return window.handle; }

void invalidate() { window.stale = true; }

void toggleFullScreen() {
    if (!window.handle) return;
    bool full = (SDL_GetWindowFlags(window.handle) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window.handle, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window.stale = true;
}

void pointerToDriver(int windowX, int windowY, int* x, int* y) {
    // Window points and the surface's pixels differ on a scaled display.
    int width = 0, height = 0;
    if (window.handle) SDL_GetWindowSize(window.handle, &width, &height);
    const display::FramePlacement& placement = window.placement;
    if (width > 0 && height > 0 && width != placement.displayWidth) {
        windowX = static_cast<int>(int64_t{windowX} * placement.displayWidth / width);
        windowY = static_cast<int>(int64_t{windowY} * placement.displayHeight / height);
    }
    display::windowToDriver(placement, windowX, windowY, x, y);
}

}  // namespace video

namespace {

// The program's picture as the window's icon, for the window manager's
// title bar and task list.
void setIcon(const WindowIcon& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.argb), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;  // the window simply has no icon
    SDL_SetWindowIcon(window.handle, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

void powerOn(const char* title, const WindowOptions& options, const WindowIcon* icon) {
    // The quit signals go to the machine, not into SDL's event queue. They
    // are routed before anything slow starts, so that none comes while the
    // default action would still end the program.
    signalsReceived = 0;
    installSignalHandlers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own pixels, never a GL texture standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!startVideo()) failNoWindow();

    uint32_t flags = SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.handle = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, MIN_WINDOW_WIDTH),
                                    std::max(options.height, MIN_WINDOW_HEIGHT), flags);
    if (!window.handle) failNoWindow();
    if (icon) setIcon(*icon);
    if (!SDL_GetWindowSurface(window.handle)) failNoWindow();
    SDL_SetWindowMinimumSize(window.handle, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SDL_StopTextInput();  // keys are read as key presses, never as composed text

    machine::powerOn(&frontEnd);
    input::reset();
    // powerOn clears the quit request; a signal that came before stays.
    if (signalsReceived > 0) machine::requestQuit();
    SDL_ShowCursor(machine::mouseCursorShown() ? SDL_ENABLE : SDL_DISABLE);

    window.shown = false;
    window.stale = true;
    window.lastTick = SDL_GetPerformanceCounter();
    draw();
}

void powerOff() {
    machine::powerOff();
    speaker::close();
    if (window.shadow) SDL_FreeSurface(window.shadow);
    if (window.handle) SDL_DestroyWindow(window.handle);  // frees its surface too
    window.shadow = nullptr;
    window.surface = nullptr;
    window.handle = nullptr;
    window.placement = {};
    window.lookupFormat = SDL_PIXELFORMAT_UNKNOWN;
    window.shown = false;
    if (SDL_WasInit(0)) SDL_Quit();
}

}  // namespace dos::sdl
