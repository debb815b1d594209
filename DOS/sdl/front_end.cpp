// The SDL2 window front end: the window, the way the picture is drawn into
// it, and the display pacing.
//
// The picture goes one of two ways (DOS/sdl/video.h), chosen when the window
// opens: through an SDL renderer whose GPU scales a 320 x 200 texture
// (renderer_path.cpp), where the machine has a GPU; or scaled by the CPU into
// the window's own pixels (surface_path.cpp), where the only renderer would
// draw with the CPU, as Mesa's llvmpipe does. WindowOptions::drawing, or
// else NURV_VIDEO=surface or NURV_VIDEO=renderer in the environment, takes
// one regardless, for tests and measurements.
//
// Pacing: retrace() draws the frame (only what changed) and then waits for
// the next refresh tick and takes the pending events. A tick is at most 70 a
// second, the VGA's own rate in mode 13h. A screen that redraws nothing
// costs a comparison of 64,000 bytes per tick and sleeps the rest of the
// time. A program that never calls retrace() is shown by the retrace display
// thread (retrace_display.cpp).
#include "DOS/sdl.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <mutex>
#include <string>

#include "DOS/frontend/frame_placement.h"
#include "DOS/machine.h"
#include "DOS/sdl/input.h"
#include "DOS/sdl/speaker.h"
#include "DOS/sdl/video.h"

namespace dos::sdl {
namespace {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;
constexpr int TICKS_PER_SECOND = 70;
constexpr int PUMPS_PER_SECOND = 1000;

struct Window {
    SDL_Window* handle = nullptr;
    const video::Path* path = nullptr;  // how the picture is drawn
    uint64_t lastTick = 0;              // performance counter at the last tick
    uint64_t lastPump = 0;              // performance counter when events were last taken
};

Window window;
std::mutex sdlLock;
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

// Draws `frame` through `dac`, as far as it changed since the last draw:
// the machine's own from the program's thread, a snapshot of them from the
// retrace display thread.
void show(const uint8_t* frame, const uint8_t* dac) {
    const std::lock_guard<std::mutex> hold(sdlLock);
    if (window.path) window.path->draw(frame, dac);
}

void draw() { show(machine::vgaWindow(), machine::dac()); }

bool named(const char* value, const char* name) { return value && std::strcmp(value, name) == 0; }

// A device node of a GPU: without one, every OpenGL renderer would draw
// with the CPU, and finding that out would cost a GL context's start-up.
bool gpuPresent() {
    return access("/dev/dri", F_OK) == 0 || access("/dev/nvidia0", F_OK) == 0;
}

// Chooses how the picture is drawn (`asked`: "surface", "renderer" or null
// for the machine's choice), before the window is shown: making a renderer
// may make the window again for OpenGL.
const video::Path* choosePath(const char* asked) {
    if (asked && !named(asked, "surface") && !named(asked, "renderer"))
        std::fprintf(stderr, "%s: drawing path %s: not surface or renderer; choosing by the machine\n",
                     program_invocation_short_name, asked);
    if (named(asked, "renderer")) {
        if (video::renderer::open(window.handle, true)) return &video::renderer::path;
        std::fprintf(stderr, "%s: drawing path renderer: no renderer (%s); drawing on the window surface\n",
                     program_invocation_short_name, SDL_GetError());
    } else if (!named(asked, "surface") && gpuPresent() && video::renderer::open(window.handle, false)) {
        return &video::renderer::path;
    }
    if (!video::surface::open(window.handle)) return nullptr;
    return &video::surface::path;
}

// Takes pending events into the machine, unless that was done a moment
// ago: a loop pass polls the keyboard and the mouse several times, and each
// look at the X server's queue is a few system calls.
void pumpSoon() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now - window.lastPump < SDL_GetPerformanceFrequency() / PUMPS_PER_SECOND) return;
    window.lastPump = now;
    const std::lock_guard<std::mutex> hold(sdlLock);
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
    {
        const std::lock_guard<std::mutex> hold(sdlLock);
        input::pumpEvents();
    }
    window.lastTick = next;
    window.lastPump = now;
}

void pumpHook() { pumpSoon(); }

void presentHook() {
    const video::retrace::Presenting presenting;
    draw();
    waitForTick();
}

void waitForKeyHook() {
    const video::retrace::Presenting presenting;
    pumpSoon();
    while (!machine::keyWaiting() && !machine::quitRequested()) {
        draw();
        waitForTick();
    }
}

void speakerHook() {
    const std::lock_guard<std::mutex> hold(sdlLock);
    speaker::changed();
}

void mouseCursorHook(bool shown) {
    const std::lock_guard<std::mutex> hold(sdlLock);
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

const machine::FrontEnd frontEnd{pumpHook, presentHook, waitForKeyHook, speakerHook, mouseCursorHook,
                                 video::retrace::onVerticalRetrace, nullptr};

}  // namespace

namespace video {

std::mutex& lock() { return sdlLock; }

SDL_Window* handle() { return window.handle; }

void invalidate() {
    if (window.path) window.path->invalidate();
}

void toggleFullScreen() {
    if (!window.handle) return;
    bool full = (SDL_GetWindowFlags(window.handle) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window.handle, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    invalidate();
}

void pointerToDriver(int windowX, int windowY, int* x, int* y) {
    // Window points and the drawn pixels differ on a scaled display.
    if (!window.path) {
        *x = *y = 0;
        return;
    }
    int width = 0, height = 0;
    if (window.handle) SDL_GetWindowSize(window.handle, &width, &height);
    const display::FramePlacement& placement = window.path->placement();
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
    // On the surface path, the window's own pixels, never a GL texture
    // standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    video::keepSharedMemoryPrivate(true);
    if (!startVideo()) failNoWindow();

    // Hidden until the drawing path is chosen.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.handle = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, MIN_WINDOW_WIDTH),
                                    std::max(options.height, MIN_WINDOW_HEIGHT), flags);
    if (!window.handle) failNoWindow();
    window.path = choosePath(options.drawing ? options.drawing : SDL_getenv("NURV_VIDEO"));
    if (!window.path) failNoWindow();
    if (icon) setIcon(*icon);
    SDL_SetWindowMinimumSize(window.handle, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SDL_ShowWindow(window.handle);
    SDL_StopTextInput();  // keys are read as key presses, never as composed text

    machine::powerOn(&frontEnd);
    input::reset();
    // powerOn clears the quit request; a signal that came before stays.
    if (signalsReceived > 0) machine::requestQuit();
    SDL_ShowCursor(machine::mouseCursorShown() ? SDL_ENABLE : SDL_DISABLE);

    window.lastTick = SDL_GetPerformanceCounter();
    {
        const video::retrace::Presenting presenting;
        draw();
    }
    video::retrace::start(show);
}

void powerOff() {
    machine::powerOff();  // no retrace interrupt from here on
    video::retrace::stop();
    speaker::close();
    if (window.path) window.path->close();
    window.path = nullptr;
    if (window.handle) SDL_DestroyWindow(window.handle);  // frees its surface too
    window.handle = nullptr;
    if (SDL_WasInit(0)) SDL_Quit();
    video::keepSharedMemoryPrivate(false);
}

}  // namespace dos::sdl
