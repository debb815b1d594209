// The SDL2 window front end on the program's thread: power on and off, and
// the machine's hooks (DOS/machine.h), which hand pictures to the window
// thread and take its input (exchange.h, window.cpp).
//
// retrace() hands the frame and the DAC over (a copy, only when they
// changed) and waits for its refresh (pacing.h), which input brings
// forward; the window thread draws meanwhile. getch() hands the picture
// over and waits for input; delay() hands it over and sleeps. Input is put
// into the machine at every poll, on this thread, so the machine keeps one
// writer. A program that polls the keyboard or the mouse for two refreshes
// without presenting has its frame handed over by the poll.
#include "DOS/sdl.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "DOS/machine.h"
#include "DOS/sdl/exchange.h"
#include "DOS/sdl/host.h"
#include "DOS/sdl/pacing.h"
#include "DOS/sdl/speaker.h"
#include "DOS/sdl/wake.h"
#include "DOS/sdl/window.h"

namespace dos::sdl {
namespace {

using machine::nowNanos;

// A program that neither presented, polled nor waited in the front end for
// this long is quiet: its polls hand its frame over, and when the polls stop
// too, the window reads the frame itself once a refresh.
constexpr int64_t QUIET_NANOS = 2 * REFRESH_PERIOD_NANOS;
// But a program that has just powered on, presented or waited is given
// this long to present again, however slow its pass (its start, a sanitizer
// build): a program that presents has its picture shown by retrace() and
// its frame never read from another thread.
constexpr int64_t PASS_GRACE_NANOS = 250'000'000;
// Waits look at a quit request this often (a signal handler cannot wake them).
constexpr int64_t QUIT_CHECK_NANOS = 100'000'000;

struct Program {
    bool powered = false;
    // The child of a fork: the window and its thread are the parent's.
    bool detached = false;
    int64_t lastHandOver = 0;  // when the picture was last handed over
    int64_t lastWaitEnd = 0;   // when the program last came back from a wait here
};

Program program;

// Hands the picture over, and tells the window it need not read the frame
// itself before `quietUntil`.
void handOver(int64_t now, int64_t quietUntil) {
    exchange::requests.quietUntil.store(quietUntil);
    if (exchange::pictures.offer(machine::vgaWindow(), machine::dac())) wake::window();
    program.lastHandOver = now;
}

void sleepFor(int64_t nanos) { std::this_thread::sleep_for(std::chrono::nanoseconds(nanos)); }

void pumpHook() {
    if (program.detached) return;
    exchange::input.deliver();
    const int64_t now = nowNanos();
    // A program that polls without presenting: its frame as it stands. The
    // window reads it only if the polls stop as well.
    if (now - program.lastHandOver >= QUIET_NANOS && now - program.lastWaitEnd >= PASS_GRACE_NANOS)
        handOver(now, now + QUIET_NANOS + REFRESH_PERIOD_NANOS);
}

void presentHook() {
    if (program.detached) {
        sleepFor(REFRESH_PERIOD_NANOS);
        return;
    }
    const int64_t now = nowNanos();
    const int64_t due = exchange::input.beginRefresh(now);
    handOver(now, due + PASS_GRACE_NANOS);
    exchange::input.waitForRefresh();
    program.lastWaitEnd = nowNanos();
    exchange::input.deliver();
}

void waitForKeyHook() {
    if (program.detached) {  // no key can come: only a quit request ends the wait
        while (!machine::quitRequested()) sleepFor(QUIT_CHECK_NANOS);
        return;
    }
    handOver(nowNanos(), INT64_MAX);
    for (;;) {
        exchange::input.deliver();
        if (machine::keyWaiting() || machine::quitRequested()) break;
        exchange::input.waitForInput(nowNanos() + QUIT_CHECK_NANOS);
    }
    const int64_t now = nowNanos();
    program.lastWaitEnd = now;
    exchange::requests.quietUntil.store(now + PASS_GRACE_NANOS);
    wake::window();  // it waited for no time of ours meanwhile
}

void sleepUntilHook(int64_t deadline) {
    if (!program.detached) handOver(nowNanos(), deadline + PASS_GRACE_NANOS);
    // sleep_until sleeps again after an interrupted sleep until the deadline.
    std::this_thread::sleep_until(exchange::at(deadline));
    program.lastWaitEnd = nowNanos();
}

void speakerHook() {
    if (program.detached) return;
    speaker::set(machine::speakerOn(), machine::speakerFrequencyMilliHz());
    exchange::requests.speakerChanged.store(true);
    wake::window();
}

void mouseCursorHook(bool shown) {
    if (program.detached) return;
    exchange::requests.cursorShown.store(shown);
    wake::window();
}

const machine::FrontEnd frontEnd{pumpHook,    presentHook,     waitForKeyHook, speakerHook,
                                 mouseCursorHook, sleepUntilHook};

// A program may end without powering off (exit() on an error path, a
// return from main): the window thread is stopped before the statics it
// uses are destroyed.
void atExit() { powerOff(); }

// In the child of a fork the window thread does not exist, and the window
// and the X connection are the parent's.
void onForkChild() {
    if (!program.powered) return;
    program.detached = true;
    window::forget();
}

}  // namespace

void powerOn(const char* title, const WindowOptions& options, const WindowIcon* icon) {
    static const bool registered = [] {
        host::onForkChild(onForkChild);
        return std::atexit(atExit) == 0;
    }();
    (void)registered;
    host::keepMessagesShown();
    powerOff();
    // Routed before anything slow starts, so that none comes while the
    // default action would still end the program.
    host::routeQuitRequests();
    exchange::pictures.reset();
    exchange::input.reset(nowNanos());
    exchange::requests.stop.store(false);
    exchange::requests.cursorShown.store(false);
    exchange::requests.speakerChanged.store(false);
    exchange::requests.quietUntil.store(INT64_MAX);  // nothing to read while the window opens
    speaker::set(false, 0);
    program = Program{true, false, 0, 0};
    std::string problem;
    if (!window::open(title, options, icon, &problem)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", host::programName(), problem.c_str());
        powerOff();
        std::exit(1);
    }
    // The machine starts once the window is up, so that the program's first
    // pass, its first look at the mouse and at the clock come after the
    // window's own start, however long that took.
    machine::powerOn(&frontEnd);
    const int64_t now = nowNanos();
    exchange::input.startRefreshes(now);
    program.lastWaitEnd = now;
    exchange::requests.cursorShown.store(machine::mouseCursorShown());
    handOver(now, now + PASS_GRACE_NANOS);  // the power-on picture
    // powerOn cleared the quit request; a signal that came before stays.
    if (host::quitRequestsReceived() > 0) machine::requestQuit();
}

void powerOff() {
    if (!program.powered) return;
    machine::powerOff();  // no hook is called from here on
    if (!program.detached) window::close();
    host::restoreQuitRequests();
    program = Program{};
}

}  // namespace dos::sdl
