// A program on the window front end that ends the ways programs end, for
// the checks of how it ends and what it leaves as the program had it
// (tests/e2e/lifecycle.sh). It defines shmget itself, as a program or a
// library of its own may: the front end must link beside it.
//
//   power_probe exit STATUS       powers on, draws, exit(STATUS)
//   power_probe return STATUS     powers on, draws, returns STATUS from main
//   power_probe fork-exit         a child forked after power-on reads the
//                                 clock and calls exit(0); the parent goes on
//   power_probe fork-power-off    the same, the child calling powerOff first
//   power_probe program-setup     what the program set up before power-on
//                                 (SDL's timer and events, a hint, SIGINT and
//                                 SIGTERM handlers) is as it was after power-off
//   power_probe shared-memory     a segment of its own while the window is up,
//                                 then "SEGMENT ID" on stdout, until ESC or a
//                                 quit request
// Prints what went wrong on stdout and exits with status 1, else the status
// named (0 for the others).
#include <SDL.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DOS/dos.h"
#include "DOS/keys.h"
#include "DOS/sdl.h"

// The program's own shmget, passing every request on to the kernel.
extern "C" int shmget(key_t key, size_t size, int flags) {
    return static_cast<int>(syscall(SYS_shmget, key, size, flags));
}

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (ok) return;
    std::printf("%s\n", what);
    ++failures;
}

void drawSomething() {
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);
    std::memset(dos::memory(0xA000, 0), 4, 64000);
}

// Ticks a loop that only reads the clock sees in 300 ms (5.5 on time).
int ticksSeen() {
    const volatile uint16_t* clock = dos::memoryWord(0x40, 0x6C);
    const uint16_t first = *clock;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
    }
    return uint16_t(*clock - first);
}

// The parent's picture keeps changing and reaching the window for `frames`
// refreshes after its child ended.
void presentFor(int frames) {
    for (int i = 0; i < frames; ++i) {
        std::memset(dos::memory(0xA000, 0), i & 15, 64000);
        dos::retrace();
    }
}

int forkChild(bool powerOff) {
    dos::sdl::powerOn("power_probe");
    drawSomething();
    dos::retrace();
    std::fflush(stdout);
    // The window thread idle when the process forks: under AddressSanitizer
    // a child inherits the sanitizer's allocator lock held by any thread
    // that was allocating, and its first allocation would wait for ever.
    dos::delay(100);
    const pid_t child = fork();
    if (child == 0) {
        const bool clockRuns = ticksSeen() >= 3;
        if (powerOff) dos::sdl::powerOff();
        if (!clockRuns) std::printf("the child's clock stood still\n");
        std::exit(clockRuns ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child did not exit with status 0");
    presentFor(20);
    dos::sdl::powerOff();
    return failures ? 1 : 0;
}

std::atomic<int> ownSignals{0};
extern "C" void ownHandler(int) { ownSignals.fetch_add(1); }

Uint32 timerFired(Uint32, void* fired) {
    static_cast<std::atomic<bool>*>(fired)->store(true);
    return 0;
}

int programSetup() {
    check(SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0, "SDL_Init of the timer and events failed");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    struct sigaction own {};
    own.sa_handler = ownHandler;
    sigemptyset(&own.sa_mask);
    sigaction(SIGINT, &own, nullptr);
    sigaction(SIGTERM, &own, nullptr);

    dos::sdl::powerOn("power_probe");
    drawSomething();
    dos::retrace();
    dos::sdl::powerOff();

    check(SDL_WasInit(SDL_INIT_TIMER | SDL_INIT_EVENTS) == (SDL_INIT_TIMER | SDL_INIT_EVENTS),
          "SDL's timer or events were quit by powerOff");
    check(SDL_WasInit(SDL_INIT_VIDEO) == 0, "SDL's video, started by powerOn, is still on");
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    check(hint && std::strcmp(hint, "1") == 0, "the program's hint was not put back");
    std::atomic<bool> fired{false};
    const SDL_TimerID timer = SDL_AddTimer(10, timerFired, &fired);
    check(timer != 0, "SDL_AddTimer failed after powerOff");
    for (int i = 0; i < 200 && !fired.load(); ++i) SDL_Delay(5);
    check(fired.load(), "the program's SDL timer did not fire after powerOff");
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    check(SDL_PushEvent(&event) == 1, "SDL_PushEvent failed after powerOff");
    SDL_Event got{};
    bool mine = false;
    while (SDL_PollEvent(&got)) mine = mine || got.type == SDL_USEREVENT;
    check(mine, "the program's event did not come back from SDL's queue");

    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    check(now.sa_handler == ownHandler, "the program's SIGINT handler was not put back");
    sigaction(SIGTERM, nullptr, &now);
    check(now.sa_handler == ownHandler, "the program's SIGTERM handler was not put back");
    std::raise(SIGINT);
    std::raise(SIGTERM);
    check(ownSignals.load() == 2, "the program's handlers did not take SIGINT and SIGTERM");
    SDL_Quit();
    return failures ? 1 : 0;
}

int sharedMemory() {
    dos::sdl::powerOn("power_probe");
    drawSomething();
    const int own = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0660);
    check(own >= 0, "shmget of the program's own segment failed");
    std::printf("SEGMENT %d\n", own);
    std::fflush(stdout);
    try {
        for (;;) {
            dos::retrace();
            if (dos::kbhit() && dos::getch() == dos::KEY_ESC) break;
        }
    } catch (const dos::QuitRequest&) {
    }
    dos::sdl::powerOff();
    shmctl(own, IPC_RMID, nullptr);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string how = argc > 1 ? argv[1] : "";
    const int status = argc > 2 ? std::atoi(argv[2]) : 0;
    if (how == "exit" || how == "return") {
        dos::sdl::powerOn("power_probe");
        drawSomething();
        dos::retrace();
        if (how == "exit") std::exit(status);
        return status;
    }
    if (how == "fork-exit") return forkChild(false);
    if (how == "fork-power-off") return forkChild(true);
    if (how == "program-setup") return programSetup();
    if (how == "shared-memory") return sharedMemory();
    std::fprintf(stderr, "usage: power_probe exit|return STATUS | fork-exit | fork-power-off | program-setup | "
                         "shared-memory\n");
    return 2;
}
