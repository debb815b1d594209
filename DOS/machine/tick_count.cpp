// The BIOS tick count at 0040:006C: 1,193,180 / 65,536 ticks a second,
// counted from the monotonic clock so that changes of the wall clock do not
// make it jump. Everything the timer interrupt's handler calls here is
// async-signal-safe: clock_gettime and plain arithmetic and stores.
#include <ctime>
#include <cstring>

#include "DOS/machine/core.h"

namespace dos::core {
namespace {

constexpr uint64_t PIT_HZ = 1193180;
constexpr uint64_t TICK_DIVISOR = 65536;
constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;

// The count is baseTicks at baseNanos on the monotonic clock and runs on
// from there.
struct TickClock {
    bool started = false;  // false until the first read or reset
    uint32_t baseTicks = 0;
    int64_t baseNanos = 0;
};

TickClock tickClock;

int64_t nowNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * NANOS_PER_SECOND + now.tv_nsec;
}

uint32_t ticksSinceMidnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    return uint32_t(seconds * PIT_HZ / TICK_DIVISOR);
}

void start(uint32_t ticks) {
    tickClock = TickClock{true, ticks, nowNanos()};
}

// Whole ticks in `nanos` nanoseconds, in 128 bits: a day is 8.6e13 ns and
// the product with 1,193,180 would overflow 64 bits after about 90 days.
uint64_t ticksIn(int64_t nanos) {
    return uint64_t((unsigned __int128)nanos * PIT_HZ / (TICK_DIVISOR * NANOS_PER_SECOND));
}

}  // namespace

uint32_t currentTicks() {
    if (!tickClock.started) start(ticksSinceMidnight());
    int64_t elapsed = nowNanos() - tickClock.baseNanos;
    if (elapsed < 0) elapsed = 0;
    return tickClock.baseTicks + uint32_t(ticksIn(elapsed));
}

int64_t nextTickNanos() {
    if (!tickClock.started) start(ticksSinceMidnight());
    int64_t elapsed = nowNanos() - tickClock.baseNanos;
    if (elapsed < 0) elapsed = 0;
    const uint64_t next = ticksIn(elapsed) + 1;
    // The first nanosecond at which `next` whole ticks have passed.
    const unsigned __int128 scaled = (unsigned __int128)next * TICK_DIVISOR * NANOS_PER_SECOND;
    return tickClock.baseNanos + int64_t((scaled + PIT_HZ - 1) / PIT_HZ);
}

void storeTicks() {
    const uint32_t t = currentTicks();
    uint8_t bytes[4] = {uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24)};
    std::memcpy(addressSpace + BDA_TICKS, bytes, sizeof bytes);
}

void refreshTicks() {
    if (!timerRunning()) storeTicks();
}

void setTickCount(uint32_t ticks) {
    InterruptsOff off;
    start(ticks);
    storeTicks();
    retimeTick();
}

void resetTicks() {
    setTickCount(ticksSinceMidnight());
}

}  // namespace dos::core

namespace dos::machine {

uint32_t ticks() {
    core::refreshTicks();
    // The timer interrupt may store a new count between two of these byte
    // reads, as IRQ 0 may on a PC: read until two readings agree.
    const volatile uint8_t* p = core::addressSpace + core::BDA_TICKS;
    auto read = [p] { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    uint32_t before = read(), now = read();
    while (now != before) {
        before = now;
        now = read();
    }
    return now;
}

void setTicks(uint32_t value) {
    core::setTickCount(value);
}

}  // namespace dos::machine
