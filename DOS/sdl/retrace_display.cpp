// The display of a program that never calls retrace(): while it polls the
// keyboard, reads the clock or computes without calling the machine at all,
// its frame still reaches the window at the display's rate.
//
// The machine's timer calls onVerticalRetrace 70 times a second on the
// program's thread, between two of its instructions (a signal handler).
// When the program has not presented for two display periods, the handler
// copies the frame and the DAC into a snapshot and wakes the display thread,
// which draws the snapshot through the window's path with the SDL lock
// held. The frame is thus only ever read on the program's thread, and the
// handler does only what a signal handler may: memcpy, lock-free atomics
// and sem_post; no lock, no allocation, no SDL.
//
// Snapshots go through three buffers: the handler fills one, the display
// thread draws from another, and the third holds the newest complete
// snapshot; an atomic exchange hands it over in either direction.
#include <semaphore.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "DOS/sdl/video.h"

namespace dos::sdl::video::retrace {
namespace {

// A snapshot is taken once this many retraces passed without a present.
constexpr int PERIODS_WITHOUT_PRESENT = 2;

struct Snapshot {
    uint8_t frame[machine::FRAME_SIZE];
    uint8_t dac[768];
};

// The index of the buffer in `ready`, and whether it holds a snapshot the
// display thread has not taken yet.
constexpr uint8_t INDEX = 3;
constexpr uint8_t FRESH = 4;

struct Display {
    Snapshot buffers[3];
    int filling = 0;                 // the handler's buffer (program thread)
    std::atomic<uint8_t> ready{1};   // the newest snapshot's buffer, | FRESH
    int drawing = 2;                 // the display thread's buffer
    // Retraces since the program last presented; a snapshot is taken past
    // PERIODS_WITHOUT_PRESENT. Written on the program's thread only (by the
    // handler and by Presenting), so atomics only keep it whole.
    std::atomic<int> periodsWithoutPresent{0};
    std::atomic<bool> presenting{false};
    std::atomic<bool> running{false};   // the display thread runs
    std::atomic<bool> stopping{false};
    sem_t wake;
    std::thread thread;
    void (*show)(const uint8_t* frame, const uint8_t* dac) = nullptr;
};

Display display;

static_assert(std::atomic<uint8_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the retrace handler may only use lock-free atomics");

void run() {
    for (;;) {
        while (sem_wait(&display.wake) != 0 && errno == EINTR) {
        }
        if (display.stopping.load()) return;
        if (!(display.ready.load() & FRESH)) continue;
        display.drawing = display.ready.exchange(static_cast<uint8_t>(display.drawing)) & INDEX;
        const Snapshot& snapshot = display.buffers[display.drawing];
        display.show(snapshot.frame, snapshot.dac);
    }
}

}  // namespace

void start(void (*show)(const uint8_t* frame, const uint8_t* dac)) {
    stop();
    display.show = show;
    display.filling = 0;
    display.ready.store(1);
    display.drawing = 2;
    display.periodsWithoutPresent.store(0);
    display.presenting.store(false);
    display.stopping.store(false);
    sem_init(&display.wake, 0, 0);
    // The thread takes no signal: the timer's and the quit signals belong
    // to the program's thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    display.thread = std::thread(run);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    display.running.store(true);
}

void stop() {
    if (!display.thread.joinable()) return;
    display.running.store(false);
    display.stopping.store(true);
    sem_post(&display.wake);
    display.thread.join();
    sem_destroy(&display.wake);
}

void onVerticalRetrace() {
    if (!display.running.load(std::memory_order_relaxed) || display.presenting.load(std::memory_order_relaxed))
        return;
    const int periods = display.periodsWithoutPresent.load(std::memory_order_relaxed) + 1;
    display.periodsWithoutPresent.store(periods, std::memory_order_relaxed);
    if (periods <= PERIODS_WITHOUT_PRESENT) return;
    Snapshot& snapshot = display.buffers[display.filling];
    std::memcpy(snapshot.frame, machine::vgaWindow(), sizeof snapshot.frame);
    std::memcpy(snapshot.dac, machine::dac(), sizeof snapshot.dac);
    display.filling = display.ready.exchange(static_cast<uint8_t>(display.filling | FRESH)) & INDEX;
    sem_post(&display.wake);
}

Presenting::Presenting() { display.presenting.store(true, std::memory_order_relaxed); }

Presenting::~Presenting() {
    display.periodsWithoutPresent.store(0, std::memory_order_relaxed);
    display.presenting.store(false, std::memory_order_relaxed);
}

}  // namespace dos::sdl::video::retrace
