// The BIOS tick count at 0040:006C: PIT_HZ / TICK_DIVISOR ticks a second,
// counted from the monotonic clock so that changes of the wall clock do not
// make it jump.
//
// The count in memory is written by the machine's interrupt thread
// (interrupts.cpp) as one aligned 32-bit atomic store, the way the PC's
// timer interrupt writes it under a program's volatile read: a program that
// reads it, even a byte or a word at a time, sees the old or the new count,
// never a mix of the two (ARCHITECTURE.md, "Memory shared with the
// interrupts"). The machine's own readers load it atomically.
#include <bit>
#include <chrono>
#include <ctime>
#include <mutex>
#include <new>

#include "DOS/machine/core.h"

namespace dos::core {
namespace {

// The count is baseTicks at baseNanos on the monotonic clock and runs on
// from there.
struct TickClock {
    bool started = false;  // false until the first read or reset
    uint32_t baseTicks = 0;
    int64_t baseNanos = 0;
};

TickClock tickClock;
// Held while the clock's base changes or the count is stored: the program's
// thread and the interrupt thread both do so.
std::recursive_mutex tickLock;

uint32_t ticksSinceMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    const uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    return uint32_t(seconds * machine::PIT_HZ / machine::TICK_DIVISOR);
}

void start(uint32_t ticks) { tickClock = TickClock{true, ticks, nowNanos()}; }

// Whole ticks in `nanos` nanoseconds, in 128 bits: a day is 8.6e13 ns and
// the product with PIT_HZ would overflow 64 bits after about 90 days.
uint64_t ticksIn(int64_t nanos) {
    return uint64_t((unsigned __int128)nanos * machine::PIT_HZ / (uint64_t{machine::TICK_DIVISOR} * NANOS_PER_SECOND));
}

int64_t elapsedNanos() {
    if (!tickClock.started) start(ticksSinceMidnight());
    const int64_t elapsed = nowNanos() - tickClock.baseNanos;
    return elapsed < 0 ? 0 : elapsed;
}

// The count's place in memory, as the one 32-bit word it is. It is only
// ever stored and loaded whole, with the compiler's atomic built-ins (what
// std::atomic_ref does, where the standard library has it).
uint32_t* countInMemory() {
    static_assert(BDA_TICKS % alignof(uint32_t) == 0, "the count is one aligned word (memory is page-aligned)");
    return reinterpret_cast<uint32_t*>(addressSpace + BDA_TICKS);
}

#if defined(__SANITIZE_THREAD__)
#define DOS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DOS_THREAD_SANITIZER 1
#endif
#endif

#ifdef DOS_THREAD_SANITIZER
// ThreadSanitizer's annotation of a race a program is meant to have: a
// program's volatile read of the count against the interrupt thread's
// store is the PC's own contract (ARCHITECTURE.md), so a sanitizer build
// reports the races that are not.
extern "C" void AnnotateBenignRaceSized(const char* file, int line, const volatile void* address, size_t size,
                                        const char* description);
#endif

void declareTheCountsRace() {
#ifdef DOS_THREAD_SANITIZER
    static const bool declared = [] {
        AnnotateBenignRaceSized(__FILE__, __LINE__, countInMemory(), sizeof(uint32_t),
                                "the BIOS tick count under the timer interrupt");
        return true;
    }();
    (void)declared;
#endif
}

}  // namespace

std::recursive_mutex& tickClockLock() { return tickLock; }

void renewTickClockLock() { new (&tickLock) std::recursive_mutex(); }

uint32_t currentTicks() {
    const std::lock_guard<std::recursive_mutex> hold(tickLock);
    return tickClock.baseTicks + uint32_t(ticksIn(elapsedNanos()));
}

int64_t nextTickNanos() {
    const std::lock_guard<std::recursive_mutex> hold(tickLock);
    const uint64_t next = ticksIn(elapsedNanos()) + 1;
    // The first nanosecond at which `next` whole ticks have passed.
    const unsigned __int128 scaled = (unsigned __int128)next * machine::TICK_DIVISOR * NANOS_PER_SECOND;
    return tickClock.baseNanos + int64_t((scaled + machine::PIT_HZ - 1) / machine::PIT_HZ);
}

void storeTicks() {
    declareTheCountsRace();
    const std::lock_guard<std::recursive_mutex> hold(tickLock);
    uint32_t count = currentTicks();
    if constexpr (std::endian::native == std::endian::big) count = __builtin_bswap32(count);  // little-endian, as on a PC
    __atomic_store_n(countInMemory(), count, __ATOMIC_RELAXED);
}

void refreshTicks() {
    if (!interruptsRunning()) storeTicks();
}

void setTickCount(uint32_t ticks) {
    {
        const std::lock_guard<std::recursive_mutex> hold(tickLock);
        start(ticks);
        storeTicks();
    }
    retimeTick();
}

void resetTicks() { setTickCount(ticksSinceMidnight()); }

uint32_t loadTicks() {
    uint32_t count = __atomic_load_n(countInMemory(), __ATOMIC_RELAXED);
    if constexpr (std::endian::native == std::endian::big) count = __builtin_bswap32(count);
    return count;
}

}  // namespace dos::core

namespace dos::machine {

uint32_t ticks() {
    core::refreshTicks();
    return core::loadTicks();
}

void setTicks(uint32_t value) { core::setTickCount(value); }

int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace dos::machine
