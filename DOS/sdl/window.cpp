// The window thread: the one thread that makes the front end's SDL calls.
// It opens the window, then loops until the program's thread asks it to
// close: it waits for SDL's events (the window's, and the program's wake-up,
// exchange.h), takes them, serves the program's requests, and draws.
//
// The picture goes one of two ways (DOS/sdl/video.h), chosen when the window
// opens: through an SDL renderer whose GPU scales a 320 x 200 texture
// (renderer_path.cpp), where the machine has a GPU; or scaled by the CPU into
// the window's own pixels (surface_path.cpp), where the only renderer would
// draw with the CPU, as Mesa's llvmpipe does. WindowOptions::drawing, or
// else NURV_VIDEO=surface or NURV_VIDEO=renderer in the environment, takes
// one regardless, for tests and measurements.
//
// What is drawn: the picture the program hands over at retrace() (and while
// it waits for a key or sleeps), drawn as soon as it comes; after a resize
// or an uncover the picture held is drawn again, whatever the program is
// doing. A program that has been quiet for two refreshes, neither
// presenting nor waiting in the front end (it polls the keyboard, reads the
// clock or only computes), has its frame and DAC read by this thread once a
// refresh, as a VGA's scan-out reads video memory: the one read of the
// program's memory from another thread (ARCHITECTURE.md says why it is
// allowed).
#include "DOS/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "DOS/machine.h"
#include "DOS/sdl/exchange.h"
#include "DOS/sdl/host.h"
#include "DOS/sdl/input.h"
#include "DOS/sdl/pacing.h"
#include "DOS/sdl/speaker.h"
#include "DOS/sdl/video.h"
#include "DOS/sdl/wake.h"

namespace dos::sdl {
namespace {

// Room left above the window for the title bar a window manager adds, until
// it tells the frame's size; and how long that is waited for.
constexpr int TITLE_BAR_ROOM = 48;
constexpr int64_t FRAME_WAIT_NANOS = 2'000'000'000;

// The hints the window sets for itself, put back as the program had them
// when the window closes.
constexpr const char* HINTS[] = {SDL_HINT_NO_SIGNAL_HANDLERS, SDL_HINT_FRAMEBUFFER_ACCELERATION,
                                 SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, SDL_HINT_VIDEODRIVER};
constexpr int HINT_COUNT = sizeof HINTS / sizeof HINTS[0];

// The window thread's own state.
struct Window {
    SDL_Window* handle = nullptr;
    const video::Path* path = nullptr;  // how the picture is drawn
    bool videoStarted = false;          // SDL's video was started here
    bool cursorShown = true;            // SDL's pointer, as last set
    bool redraw = false;                // the picture held is to be drawn
    int64_t lastRead = 0;               // when the window last read the frame itself
    SDL_Rect usable{};                  // the display's usable area
    bool framePending = false;          // the window manager's frame is still to fit in it
    int64_t fitUntil = 0;               // after which it is not waited for
    std::string programsHints[HINT_COUNT];
    bool programHad[HINT_COUNT] = {};
};

Window state;

// The thread and its start, between the program's thread and itself.
struct Thread {
    std::thread* thread = nullptr;
    std::thread* parentsThread = nullptr;  // in a forked child, the parent's
    std::mutex lock;
    std::condition_variable started;
    enum class State { starting, open, failed } state = State::starting;
    std::string problem;
};

Thread thread;

void saveHints() {
    for (int i = 0; i < HINT_COUNT; ++i) {
        const char* value = SDL_GetHint(HINTS[i]);
        state.programHad[i] = value != nullptr;
        state.programsHints[i] = value ? value : "";
    }
}

void restoreHints() {
    for (int i = 0; i < HINT_COUNT; ++i)
        SDL_SetHint(HINTS[i], state.programHad[i] ? state.programsHints[i].c_str() : nullptr);
}

// SDL falls back on drivers that open no window anyone could see
// (offscreen, dummy); without a display the program should say so instead.
// A driver the user names in SDL_VIDEODRIVER is taken as asked.
bool startVideo() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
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

// Why no window opened, from SDL's error on this thread.
std::string noWindowReason() {
    std::string reason = SDL_GetError();
    const char* display = SDL_getenv("DISPLAY");
    if (reason == "x11 not available")  // SDL's words for an unreachable X server
        reason = display ? std::string("cannot connect to the X display ") + display
                         : "no display (DISPLAY is not set)";
    return reason;
}

bool named(const char* value, const char* name) { return value && std::strcmp(value, name) == 0; }

// Chooses how the picture is drawn (`asked`: "surface", "renderer" or null
// for the machine's choice), before the window is shown: making a renderer
// may make the window again for OpenGL.
const video::Path* choosePath(const char* asked) {
    if (asked && !named(asked, "surface") && !named(asked, "renderer"))
        std::fprintf(stderr, "%s: drawing path %s: not surface or renderer; choosing by the machine\n",
                     host::programName(), asked);
    if (named(asked, "renderer")) {
        if (video::renderer::open(state.handle, true)) return &video::renderer::path;
        std::fprintf(stderr, "%s: drawing path renderer: no renderer (%s); drawing on the window surface\n",
                     host::programName(), SDL_GetError());
    } else if (!named(asked, "surface") && host::gpuPresent() && video::renderer::open(state.handle, false)) {
        return &video::renderer::path;
    }
    if (!video::surface::open(state.handle)) return nullptr;
    return &video::surface::path;
}

// The program's picture as the window's icon, for the window manager's
// title bar and task list.
void setIcon(const WindowIcon& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.argb), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;  // the window simply has no icon
    SDL_SetWindowIcon(state.handle, surface);
    SDL_FreeSurface(surface);
}

void showCursor(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    state.cursorShown = shown;
}

// Brings the window and the frame the window manager put around it within
// the display's usable area: smaller if need be, and centred there. False
// while the window manager has not told the frame's size yet.
bool fitFrame() {
    const SDL_Rect& usable = state.usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(state.handle, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return false;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(state.handle, &width, &height);
    SDL_GetWindowPosition(state.handle, &x, &y);
    const int roomX = usable.w - left - right, roomY = usable.h - top - bottom;
    if (x - left >= usable.x && y - top >= usable.y && x + width + right <= usable.x + usable.w &&
        y + height + bottom <= usable.y + usable.h)
        return true;
    const int fittedWidth = std::clamp(width, MIN_WINDOW_WIDTH, std::max(roomX, MIN_WINDOW_WIDTH));
    const int fittedHeight = std::clamp(height, MIN_WINDOW_HEIGHT, std::max(roomY, MIN_WINDOW_HEIGHT));
    if (fittedWidth != width || fittedHeight != height) SDL_SetWindowSize(state.handle, fittedWidth, fittedHeight);
    SDL_SetWindowPosition(state.handle, usable.x + left + std::max(roomX - fittedWidth, 0) / 2,
                          usable.y + top + std::max(roomY - fittedHeight, 0) / 2);
    return true;
}

bool openWindow(const char* title, const WindowOptions& options, const WindowIcon* icon) {
    saveHints();
    // The quit signals go to the machine, not into SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On the surface path, the window's own pixels, never a GL texture
    // standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!startVideo()) return false;
    state.videoStarted = true;

    // The window fits the usable area (without panels and task bars) of
    // the display it opens on, with room for a title bar; once shown, with
    // the frame the window manager gave it (fitFrame).
    int width = options.width, height = options.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable{};
    const bool fit = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (fit) {
        window::fitToDisplay(usable.w, usable.h, &width, &height);
        x = usable.x + std::max(usable.w - width, 0) / 2;
        y = usable.y + std::max(usable.h - TITLE_BAR_ROOM - height, 0) / 2;
    }
    // Hidden until the drawing path is chosen.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state.handle = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!state.handle || !wake::open(state.handle)) return false;
    state.path = choosePath(options.drawing ? options.drawing : SDL_getenv("NURV_VIDEO"));
    if (!state.path) return false;
    if (icon) setIcon(*icon);
    SDL_SetWindowMinimumSize(state.handle, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SDL_ShowWindow(state.handle);
    // The window manager tells the frame's size when it has framed the
    // window, some events later.
    state.usable = usable;
    state.fitUntil = dos::machine::nowNanos() + FRAME_WAIT_NANOS;
    state.framePending = fit && !options.fullScreen;
    SDL_StopTextInput();  // keys are read as key presses, never as composed text
    showCursor(exchange::requests.cursorShown.load());
    input::reset();
    state.redraw = true;
    return true;
}

void closeWindow() {
    speaker::close();
    wake::close();
    if (state.path) state.path->close();
    state.path = nullptr;
    if (state.handle) SDL_DestroyWindow(state.handle);  // frees its surface too
    state.handle = nullptr;
    if (state.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.videoStarted = false;
    restoreHints();
}

// When the program has been quiet long enough for the window to read its
// frame itself, and then once a refresh.
int64_t nextRead() {
    const int64_t quiet = exchange::requests.quietUntil.load();
    if (quiet == INT64_MAX) return INT64_MAX;  // it waits for a key: its picture is held
    return std::max(quiet, state.lastRead + REFRESH_PERIOD_NANOS);
}

// SDL's wait in milliseconds until nextRead(), -1 for none.
int waitMilliseconds() {
    const int64_t at = nextRead();
    if (at == INT64_MAX) return -1;
    const int64_t left = at - dos::machine::nowNanos();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<int64_t>((left + 999'999) / 1'000'000, INT_MAX));
}

void handle(const SDL_Event& event) {
    if (wake::isWakeUp(event)) return;
    // The window manager may place the window again once it has framed it.
    if (state.framePending && event.type == SDL_WINDOWEVENT) {
        fitFrame();
        state.framePending = dos::machine::nowNanos() < state.fitUntil;
    }
    input::handleEvent(event);
}

void serveRequests() {
    const bool cursor = exchange::requests.cursorShown.load();
    if (cursor != state.cursorShown) showCursor(cursor);
    if (exchange::requests.speakerChanged.exchange(false)) speaker::update();
}

void showPicture() {
    if (exchange::pictures.take()) {
        state.redraw = true;
    } else if (const int64_t now = dos::machine::nowNanos(); now >= nextRead()) {
        // The program is quiet: its frame as it stands (see above).
        exchange::Picture& held = exchange::pictures.held();
        std::memcpy(held.frame, machine::vgaWindow(), sizeof held.frame);
        std::memcpy(held.dac, machine::dac(), sizeof held.dac);
        state.lastRead = now;
        state.redraw = true;
    }
    if (!state.redraw || !state.path) return;
    const exchange::Picture& held = exchange::pictures.held();
    state.path->draw(held.frame, held.dac);
    state.redraw = false;
}

void run(const char* title, const WindowOptions& options, const WindowIcon* icon) {
    const bool opened = openWindow(title, options, icon);
    {
        const std::lock_guard<std::mutex> hold(thread.lock);
        thread.state = opened ? Thread::State::open : Thread::State::failed;
        if (!opened) thread.problem = noWindowReason();
    }
    thread.started.notify_all();
    if (!opened) {
        closeWindow();
        SDL_TLSCleanup();
        return;
    }
    for (;;) {
        serveRequests();
        showPicture();
        if (exchange::requests.stop.load()) break;
        SDL_Event event;
        if (wake::wait(&event, waitMilliseconds())) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
    }
    closeWindow();
    SDL_TLSCleanup();  // SDL's error buffer of this thread, which SDL did not start
}

struct Start {
    const char* title;
    WindowOptions options;
    const WindowIcon* icon;
};

}  // namespace

namespace video {

SDL_Window* handle() { return state.handle; }

void invalidate() {
    if (state.path) state.path->invalidate();
    state.redraw = true;
}

void toggleFullScreen() {
    if (!state.handle) return;
    bool full = (SDL_GetWindowFlags(state.handle) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(state.handle, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    invalidate();
}

void pointerToDriver(int windowX, int windowY, int* x, int* y) {
    // Window points and the drawn pixels differ on a scaled display.
    if (!state.path) {
        *x = *y = 0;
        return;
    }
    int width = 0, height = 0;
    if (state.handle) SDL_GetWindowSize(state.handle, &width, &height);
    const display::FramePlacement& placement = state.path->placement();
    if (width > 0 && height > 0 && width != placement.displayWidth) {
        windowX = static_cast<int>(int64_t{windowX} * placement.displayWidth / width);
        windowY = static_cast<int>(int64_t{windowY} * placement.displayHeight / height);
    }
    display::windowToDriver(placement, windowX, windowY, x, y);
}

}  // namespace video

namespace window {

void fitToDisplay(int usableWidth, int usableHeight, int* width, int* height) {
    *width = std::clamp(*width, MIN_WINDOW_WIDTH, std::max(usableWidth, MIN_WINDOW_WIDTH));
    *height = std::clamp(*height, MIN_WINDOW_HEIGHT, std::max(usableHeight - TITLE_BAR_ROOM, MIN_WINDOW_HEIGHT));
}

bool open(const char* title, const WindowOptions& options, const WindowIcon* icon, std::string* problem) {
    close();
    exchange::requests.stop.store(false);
    thread.state = Thread::State::starting;
    thread.problem.clear();
    Start start{title, options, icon};
    // The program's signals go to the program's own threads.
    host::withSignalsBlocked(
        [](void* context) {
            const Start& s = *static_cast<const Start*>(context);
            try {
                thread.thread = new std::thread(run, s.title, s.options, s.icon);
            } catch (const std::system_error& error) {
                thread.state = Thread::State::failed;
                thread.problem = std::string("no thread for the window (") + error.what() + ")";
            }
        },
        &start);
    std::unique_lock<std::mutex> hold(thread.lock);
    thread.started.wait(hold, [] { return thread.state != Thread::State::starting; });
    if (thread.state == Thread::State::open) return true;
    *problem = thread.problem;
    return false;
}

void close() {
    if (!thread.thread) return;
    exchange::requests.stop.store(true);
    wake::window();
    thread.thread->join();
    delete thread.thread;
    thread.thread = nullptr;
}

void forget() {
    // The parent's thread object: never joined nor destroyed here, and kept
    // where a leak checker sees it.
    thread.parentsThread = thread.thread;
    thread.thread = nullptr;
    new (&thread.lock) std::mutex();
    new (&thread.started) std::condition_variable();
}

}  // namespace window

}  // namespace dos::sdl
