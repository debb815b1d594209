// The SDL2 window front end: the window, the picture and the display pacing.
//
// The VGA frame is shown through a 256-entry lookup built from the DAC, in a
// streaming texture of 320 x 200 stretched over a logical 320 x 240 area, so
// the picture keeps the 4:3 shape of a VGA monitor and is letterboxed in a
// window of any other shape.
//
// Pacing: retrace() draws the frame (only when its bytes or the DAC changed)
// and then waits for the next refresh tick and takes the pending events.
// A tick is at most 70 a second, the VGA's own rate in mode 13h; with vsync
// the present itself may wait longer. A screen that redraws nothing costs a
// comparison of 64,000 bytes per tick and sleeps the rest of the time.
#include "DOS/sdl.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <string>

#include "DOS/machine.h"
#include "DOS/sdl_window.h"

namespace dos::sdl {
namespace {

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 200;
constexpr int LOGICAL_HEIGHT = 240;  // 200 rows shown at 4:3
constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 720;
constexpr int TICKS_PER_SECOND = 70;
constexpr int PUMPS_PER_SECOND = 1000;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool shown = false;  // the texture holds shownFrame through shownDac
    bool stale = true;   // the window needs drawing again
    uint8_t shownFrame[machine::FRAME_SIZE] = {};
    uint8_t shownDac[768] = {};
    uint32_t lookup[256] = {};  // ARGB8888 for each palette index
    uint64_t lastTick = 0;      // performance counter at the last tick
    uint64_t lastPump = 0;      // performance counter when events were last taken
};

Video video;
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

void buildLookup(const uint8_t* dac) {
    for (int i = 0; i < 256; ++i) {
        video.lookup[i] = 0xFF000000u | (uint32_t{widen(dac[3 * i])} << 16) |
                          (uint32_t{widen(dac[3 * i + 1])} << 8) | widen(dac[3 * i + 2]);
    }
}

bool upload() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(video.texture, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = video.shownFrame + y * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH; ++x) row[x] = video.lookup[source[x]];
    }
    SDL_UnlockTexture(video.texture);
    return true;
}

// Draws the frame if anything visible changed since the last draw.
void draw() {
    if (!video.renderer) return;
    const uint8_t* frame = machine::vgaWindow();
    const uint8_t* dac = machine::dac();
    bool dacChanged = !video.shown || std::memcmp(dac, video.shownDac, sizeof video.shownDac) != 0;
    bool frameChanged =
        !video.shown || std::memcmp(frame, video.shownFrame, sizeof video.shownFrame) != 0;
    if (!dacChanged && !frameChanged && !video.stale) return;

    if (dacChanged) {
        std::memcpy(video.shownDac, dac, sizeof video.shownDac);
        buildLookup(video.shownDac);
    }
    if (dacChanged || frameChanged) {
        std::memcpy(video.shownFrame, frame, sizeof video.shownFrame);
        video.shown = upload();
    }
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    SDL_Rect area{0, 0, FRAME_WIDTH, LOGICAL_HEIGHT};
    SDL_RenderCopy(video.renderer, video.texture, nullptr, &area);
    SDL_RenderPresent(video.renderer);
    video.stale = false;
}

// Takes pending events into the machine, unless that was done a moment
// ago: a loop pass polls the keyboard and the mouse several times, and each
// look at the X server's queue is a few system calls.
void pumpSoon() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now - video.lastPump < SDL_GetPerformanceFrequency() / PUMPS_PER_SECOND) return;
    video.lastPump = now;
    window::pumpEvents();
}

// Sleeps until the next refresh tick, then takes the events that came
// meanwhile. A plain sleep costs less than waiting on the X connection, and
// the program looks at its input only between two ticks anyway.
void waitForTick() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / TICKS_PER_SECOND;
    uint64_t next = video.lastTick + period;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now > next + period) next = now;  // far behind: count from here
    while (now < next && !machine::quitRequested()) {
        SDL_Delay(static_cast<uint32_t>(((next - now) * 1000 + frequency - 1) / frequency));
        now = SDL_GetPerformanceCounter();
    }
    window::pumpEvents();
    video.lastTick = next;
    video.lastPump = now;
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

const machine::FrontEnd frontEnd{pumpHook, presentHook, waitForKeyHook, window::speakerChanged,
                                 mouseCursorHook};

}  // namespace

namespace window {

SDL_Window* handle() { return video.window; }
SDL_Renderer* renderer() { return video.renderer; }
void invalidate() {
    video.shown = false;  // a lost texture is filled again too
    video.stale = true;
}

void toggleFullScreen() {
    if (!video.window) return;
    bool full = (SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(video.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    video.stale = true;
}

}  // namespace window

void powerOn(const char* title) {
    // The quit signals go to the machine, not into SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!startVideo()) failNoWindow();

    video.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (!video.window) failNoWindow();
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, 0);
    if (!video.renderer) failNoWindow();
    SDL_RenderSetLogicalSize(video.renderer, FRAME_WIDTH, LOGICAL_HEIGHT);
    video.texture = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT);
    if (!video.texture) failNoWindow();
    SDL_SetWindowMinimumSize(video.window, FRAME_WIDTH, LOGICAL_HEIGHT);
    SDL_StopTextInput();  // keys are read as key presses, never as composed text

    machine::powerOn(&frontEnd);
    SDL_ShowCursor(machine::mouseCursorShown() ? SDL_ENABLE : SDL_DISABLE);
    installSignalHandlers();

    video.shown = false;
    video.stale = true;
    video.lastTick = SDL_GetPerformanceCounter();
    draw();
}

void powerOff() {
    window::closeSpeaker();
    if (video.texture) SDL_DestroyTexture(video.texture);
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    if (video.window) SDL_DestroyWindow(video.window);
    video.texture = nullptr;
    video.renderer = nullptr;
    video.window = nullptr;
    video.shown = false;
    if (SDL_WasInit(0)) SDL_Quit();
}

}  // namespace dos::sdl
