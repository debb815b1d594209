// The window thread's sleep, and the program's thread waking it (wake.h).
//
// Everywhere, the window thread can sleep in SDL_WaitEventTimeout and be
// woken by an event pushed into SDL's queue (SDL_PushEvent may be called
// from any thread, and wakes a thread waiting there). On X11, SDL delivers
// that wake-up through the X server, as a message SDL sends itself on a
// second connection: a request, a wake-up of the server and an event for
// every picture handed over, which costs the server and the game as much as
// a small picture. So on Linux with X11 the window thread sleeps in poll()
// on the X connection and on an eventfd of its own, which the program's
// thread writes; SDL's events are then taken with SDL_PollEvent.
#include "DOS/sdl/wake.h"

#include <atomic>
#include <cstdint>

#ifdef __linux__
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace dos::sdl::wake {
namespace {

std::atomic<uint32_t> eventType{0};  // the SDL event a wake-up comes as, 0 when none is used
std::atomic<bool> pending{false};    // a wake-up was sent and not yet taken
#ifdef __linux__
std::atomic<int> wakeFd{-1};         // the eventfd, while the window thread waits on it
int displayFd = -1;                  // the X connection (window thread)
#endif

}  // namespace

bool open(SDL_Window* window) {
    pending.store(false);
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd >= 0) {
            displayFd = ConnectionNumber(info.info.x11.display);
            wakeFd.store(fd);
            return true;
        }
    }
#else
    (void)window;
#endif
    const uint32_t type = SDL_RegisterEvents(1);
    if (type == static_cast<uint32_t>(-1)) return false;
    eventType.store(type);
    return true;
}

void close() {
    if (const uint32_t type = eventType.exchange(0)) SDL_FlushEvent(type);
#ifdef __linux__
    if (const int fd = wakeFd.exchange(-1); fd >= 0) ::close(fd);
#endif
}

bool wait(SDL_Event* event, int milliseconds) {
#ifdef __linux__
    if (const int fd = wakeFd.load(); fd >= 0) {
        // What the X connection already holds first: Xlib may have read
        // events off the socket while the window was drawn.
        if (SDL_PollEvent(event)) return true;
        pollfd sources[2] = {{displayFd, POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready = poll(sources, 2, milliseconds);
        if (ready > 0 && (sources[1].revents & POLLIN)) {
            uint64_t count = 0;
            if (read(fd, &count, sizeof count) < 0) count = 0;
            pending.store(false);
            return false;
        }
        return ready > 0 && SDL_PollEvent(event);
    }
#endif
    return SDL_WaitEventTimeout(event, milliseconds) != 0;
}

bool isWakeUp(const SDL_Event& event) {
    const uint32_t type = eventType.load();
    if (type == 0 || event.type != type) return false;
    pending.store(false);
    return true;
}

void window() {
    if (pending.exchange(true)) return;
#ifdef __linux__
    if (const int fd = wakeFd.load(); fd >= 0) {
        const uint64_t one = 1;
        if (write(fd, &one, sizeof one) != sizeof one) pending.store(false);
        return;
    }
#endif
    const uint32_t type = eventType.load();
    SDL_Event event{};
    event.type = type;
    if (type == 0 || SDL_PushEvent(&event) != 1) pending.store(false);
}

}  // namespace dos::sdl::wake
