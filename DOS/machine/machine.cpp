// Power-on, the front end, quitting, the software interrupt dispatch and
// the display retrace.
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "DOS/machine/core.h"

namespace dos::core {

const machine::FrontEnd* frontEnd = nullptr;

void clearMemory() {
    // Handing the pages back gives zero pages again on their next touch,
    // without writing 1.06 MiB that the program mostly never reads; where
    // that is refused, clear them by hand.
#ifdef __linux__
    if (madvise(addressSpace, ADDRESS_SPACE_SIZE, MADV_DONTNEED) == 0) return;
#endif
    std::memset(addressSpace, 0, ADDRESS_SPACE_SIZE);
}

namespace {
// Set from signal handlers and other threads (a front end's): a lock-free
// atomic is safe for both.
std::atomic<int> quitFlag{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from signal handlers");
}  // namespace

void throwIfQuitRequested() {
    if (quitFlag.load()) throw QuitRequest{};
}

void pollInput() {
    refreshTicks();
    if (!frontEnd)
        throw std::logic_error(
            "dos: input read on a machine that was never powered on: no key or click can reach it; "
            "call dos::sdl::powerOn() (a window) or dos::headless::reset() (tests) first");
    throwIfQuitRequested();
    if (frontEnd->pump) frontEnd->pump();
    throwIfQuitRequested();
}

}  // namespace dos::core

namespace dos::machine {

void powerOn(const FrontEnd* fe) {
    core::stopInterrupts();
    core::frontEnd = fe;
    core::quitFlag.store(0);
    core::clearMemory();
    core::resetTicks();
    core::resetPorts();
    core::setMode(0x03, true);
    core::resetMouse();
    core::resetKeyboard();
    core::resetConsole();
    core::startInterrupts();
}

void powerOff() {
    core::stopInterrupts();
    core::frontEnd = nullptr;
}

void requestQuit() {
    core::quitFlag.store(1);
}

bool quitRequested() {
    return core::quitFlag.load() != 0;
}

}  // namespace dos::machine

namespace dos {

int int86(int intno, REGS* in, REGS* out) {
    core::refreshTicks();
    REGS r = *in;
    switch (intno) {
    case 0x10:
        core::videoService(r);
        break;
    case 0x33:
        core::pollInput();
        core::mouseService(r);
        break;
    default:
        break;
    }
    *out = r;
    return r.x.ax;
}

void delay(unsigned milliseconds) {
    core::refreshTicks();
    const int64_t deadline = core::nowNanos() + int64_t{milliseconds} * 1'000'000;
    if (core::frontEnd && core::frontEnd->sleepUntil) {
        core::frontEnd->sleepUntil(deadline);
        return;
    }
    // sleep_until sleeps again after an interrupted sleep until the deadline.
    using Clock = std::chrono::steady_clock;
    std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(deadline))));
}

void retrace() {
    core::refreshTicks();
    core::throwIfQuitRequested();
    if (core::frontEnd && core::frontEnd->present) core::frontEnd->present();
    core::throwIfQuitRequested();
}

}  // namespace dos
