// The machine's interrupts: the timer tick (IRQ 0) and, for a front end that
// asks for it, the display's vertical retrace.
//
// On a PC they interrupt the program between two instructions, whatever it
// is doing. Here two POSIX timers deliver one real-time signal to the thread
// that powered the machine on (SIGEV_THREAD_ID), so the handlers run on the
// program's own thread, between two of its instructions: nothing they write
// can be half-seen by the program, and nothing races. SA_RESTART makes the
// program's blocking calls (file reads, waits) carry on after an interrupt.
//
// Browser builds have no such timers: the tick count is then brought up to
// date by every call into the machine (see refreshTicks).
#include <cerrno>
#include <csignal>
#include <ctime>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#define DOS_HAVE_TIMERS 1
#endif

#include "DOS/machine/core.h"

namespace dos::core {

#ifdef DOS_HAVE_TIMERS
namespace {

constexpr int TICK = 1;
constexpr int RETRACE = 2;
constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;
// 65,536 / 1,193,180 s, rounded up: each expiry comes a fraction of a
// nanosecond late rather than early, and the count is read from the clock.
constexpr int64_t TICK_PERIOD_NANOS = 54'925'439;
constexpr int64_t RETRACE_PERIOD_NANOS = NANOS_PER_SECOND / 70;  // mode 13h refreshes at 70 Hz

struct Interrupts {
    bool running = false;
    bool retrace = false;  // the retrace timer exists
    timer_t tickTimer{};
    timer_t retraceTimer{};
};

Interrupts interrupts;

int interruptSignal() { return SIGRTMIN; }

extern "C" void onInterrupt(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (info->si_value.sival_int == TICK) {
        storeTicks();
    } else if (info->si_value.sival_int == RETRACE) {
        if (frontEnd && frontEnd->verticalRetrace) frontEnd->verticalRetrace();
    }
    errno = savedErrno;
}

void installHandler() {
    static bool installed = false;
    if (installed) return;
    struct sigaction action {};
    action.sa_sigaction = onInterrupt;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(interruptSignal(), &action, nullptr);
    installed = true;
}

bool createTimer(int which, timer_t* timer) {
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = interruptSignal();
    event.sigev_value.sival_int = which;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    return timer_create(CLOCK_MONOTONIC, &event, timer) == 0;
}

timespec toTimespec(int64_t nanos) {
    return timespec{static_cast<time_t>(nanos / NANOS_PER_SECOND), static_cast<long>(nanos % NANOS_PER_SECOND)};
}

}  // namespace

void startInterrupts() {
    InterruptsOff off;
    stopInterrupts();
    installHandler();
    if (!createTimer(TICK, &interrupts.tickTimer)) return;  // the count is then polled
    interrupts.running = true;
    retimeTick();
    if (frontEnd && frontEnd->verticalRetrace && createTimer(RETRACE, &interrupts.retraceTimer)) {
        interrupts.retrace = true;
        itimerspec every{};
        every.it_interval = toTimespec(RETRACE_PERIOD_NANOS);
        every.it_value = every.it_interval;
        timer_settime(interrupts.retraceTimer, 0, &every, nullptr);
    }
}

void stopInterrupts() {
    InterruptsOff off;
    if (interrupts.retrace) timer_delete(interrupts.retraceTimer);
    if (interrupts.running) timer_delete(interrupts.tickTimer);
    interrupts = Interrupts{};
    // A signal already on its way finds no timer behind it and changes
    // nothing it should not: the tick handler stores the current count.
}

bool timerRunning() { return interrupts.running; }

void retimeTick() {
    if (!interrupts.running) return;
    itimerspec next{};
    next.it_value = toTimespec(nextTickNanos());
    next.it_interval = toTimespec(TICK_PERIOD_NANOS);
    timer_settime(interrupts.tickTimer, TIMER_ABSTIME, &next, nullptr);
}

InterruptsOff::InterruptsOff() {
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, interruptSignal());
    pthread_sigmask(SIG_BLOCK, &set, &old);
    wasOff_ = sigismember(&old, interruptSignal()) == 1;
}

InterruptsOff::~InterruptsOff() {
    if (wasOff_) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, interruptSignal());
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

#else  // no POSIX timers: the count is brought up to date by each call

void startInterrupts() {}
void stopInterrupts() {}
bool timerRunning() { return false; }
void retimeTick() {}
InterruptsOff::InterruptsOff() : wasOff_(true) {}
InterruptsOff::~InterruptsOff() {}

#endif

}  // namespace dos::core
