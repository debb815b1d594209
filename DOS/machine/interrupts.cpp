// The machine's interrupts: the timer tick (IRQ 0).
//
// On a PC they come between two instructions of the program, whatever it is
// doing, and the tick's handler writes the new count into memory. Here a
// thread of the machine's own sleeps to each deadline on the monotonic clock
// and does the same: it stores the count as one aligned 32-bit atomic store
// (tick_count.cpp), the one piece of the program's memory it writes. It
// never signals or suspends the
// program's thread, so none of the program's system calls is cut short:
// its own sleeps last their full time, and a handler or a mask it sets for
// any signal changes nothing here. ARCHITECTURE.md gives the memory-model
// argument.
//
// Where the machine is built without threads (the browser's single thread)
// every call into the machine brings the count up to date instead
// (refreshTicks).
#include <cstdio>

#include "DOS/machine/core.h"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define DOS_HAVE_INTERRUPT_THREAD 1
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#ifndef _WIN32
#include <pthread.h>
#endif
#endif

namespace dos::core {

#ifdef DOS_HAVE_INTERRUPT_THREAD
namespace {

using Clock = std::chrono::steady_clock;

struct Interrupts {
    // Owned here, but left unjoined and undestroyed in a forked child, which
    // has no such thread (see onFork).
    std::thread* thread = nullptr;
    std::mutex lock;                // guards the two flags below
    std::condition_variable wake;
    bool stopping = false;
    bool retimed = false;           // the tick count changed phase
    bool started = false;           // the thread has taken the lock once
    bool running = false;           // the thread runs (program's thread only)
    bool warned = false;            // a missing thread was reported once
};

Interrupts interrupts;

Clock::time_point at(int64_t nanos) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanos)));
}

void run() {
    std::unique_lock<std::mutex> hold(interrupts.lock);
    interrupts.started = true;
    interrupts.wake.notify_all();
    int64_t nextTick = nextTickNanos();
    while (!interrupts.stopping) {
        interrupts.wake.wait_until(hold, at(nextTick),
                                   [] { return interrupts.stopping || interrupts.retimed; });
        if (interrupts.stopping) break;
        if (interrupts.retimed) {
            interrupts.retimed = false;
            nextTick = nextTickNanos();
            continue;
        }
        if (nowNanos() >= nextTick) {
            storeTicks();
            nextTick = nextTickNanos();
        }
    }
}

void startThread() {
    interrupts.stopping = false;
    interrupts.retimed = false;
    interrupts.started = false;
    try {
        interrupts.thread = new std::thread(run);
        interrupts.running = true;
        // Returns once the thread is past its start, which allocates: a
        // fork() right after power-on then never copies an allocator lock
        // that the starting thread holds (glibc's malloc guards itself
        // around fork, a sanitizer's allocator may not).
        std::unique_lock<std::mutex> hold(interrupts.lock);
        interrupts.wake.wait(hold, [] { return interrupts.started; });
    } catch (const std::system_error& error) {
        // Without a thread the count moves on each call into the machine;
        // a loop that only reads memory would wait for ever, so say so.
        if (!interrupts.warned)
            std::fprintf(stderr, "dos: no thread for the timer interrupt (%s): the BIOS tick count advances "
                                 "only when the program calls the machine\n", error.what());
        interrupts.warned = true;
    }
}

#ifndef _WIN32
// fork() copies the machine's memory but only the thread that forks. The
// interrupt thread's locks are held around the fork, so that the child gets
// the count and its base whole; the child then gets a thread of its own,
// so that its clock runs on too. The parent's thread object stays
// where it was, neither joined nor destroyed: the child has no such thread.
std::thread* parentsThread = nullptr;

void beforeFork() {
    interrupts.lock.lock();
    tickClockLock().lock();
}

void afterForkInParent() {
    tickClockLock().unlock();
    interrupts.lock.unlock();
}

void afterForkInChild() {
    // Locked across the fork by a thread that has another identity here:
    // made anew rather than unlocked.
    renewTickClockLock();
    new (&interrupts.lock) std::mutex();
    new (&interrupts.wake) std::condition_variable();
    if (!interrupts.running) return;
    interrupts.running = false;
    parentsThread = interrupts.thread;
    interrupts.thread = nullptr;
    startThread();
}
#endif

// A program may end without powering the machine off (exit() on an error
// path, a return from main): the thread is stopped before the statics it
// uses are destroyed.
void atExit() { stopInterrupts(); }

}  // namespace

void startInterrupts() {
    stopInterrupts();
    storeTicks();
    static const bool registered = [] {
#ifndef _WIN32
        pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
#endif
        return std::atexit(atExit) == 0;
    }();
    (void)registered;
    startThread();
}

void stopInterrupts() {
    if (!interrupts.running) return;
    {
        const std::lock_guard<std::mutex> hold(interrupts.lock);
        interrupts.stopping = true;
    }
    interrupts.wake.notify_all();
    interrupts.thread->join();
    delete interrupts.thread;
    interrupts.thread = nullptr;
    interrupts.running = false;
}

bool interruptsRunning() { return interrupts.running; }

void retimeTick() {
    if (!interrupts.running) return;
    {
        const std::lock_guard<std::mutex> hold(interrupts.lock);
        interrupts.retimed = true;
    }
    interrupts.wake.notify_all();
}

#else  // no threads: the count is brought up to date by each call

void startInterrupts() {}
void stopInterrupts() {}
bool interruptsRunning() { return false; }
void retimeTick() {}

#endif

}  // namespace dos::core
