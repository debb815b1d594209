// The BIOS tick count at 0040:006C: 1,193,180 / 65,536 ticks a second,
// counted from a monotonic clock so that changes of the wall clock do not
// make it jump.
#include <chrono>
#include <ctime>

#include "DOS/core.h"

namespace dos::core {
namespace {

constexpr uint64_t PIT_HZ = 1193180;
constexpr uint64_t TICK_DIVISOR = 65536;

// The count is baseTicks at baseMicros on the monotonic clock and runs on
// from there.
struct TickClock {
    bool started = false;  // false until the first read or reset
    uint32_t baseTicks = 0;
    int64_t baseMicros = 0;
};

TickClock tickClock;

int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t ticksSinceMidnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    return uint32_t(seconds * PIT_HZ / TICK_DIVISOR);
}

void start(uint32_t ticks) {
    tickClock = TickClock{true, ticks, nowMicros()};
}

uint32_t currentTicks() {
    if (!tickClock.started) start(ticksSinceMidnight());
    int64_t elapsed = nowMicros() - tickClock.baseMicros;
    if (elapsed < 0) elapsed = 0;
    return tickClock.baseTicks + uint32_t(uint64_t(elapsed) * PIT_HZ / TICK_DIVISOR / 1000000);
}

}  // namespace

void refreshTicks() {
    uint32_t t = currentTicks();
    uint8_t* p = addressSpace + BDA_TICKS;
    p[0] = uint8_t(t);
    p[1] = uint8_t(t >> 8);
    p[2] = uint8_t(t >> 16);
    p[3] = uint8_t(t >> 24);
}

void resetTicks() {
    start(ticksSinceMidnight());
    refreshTicks();
}

}  // namespace dos::core

namespace dos::machine {

uint32_t ticks() {
    core::refreshTicks();
    const uint8_t* p = core::addressSpace + core::BDA_TICKS;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void setTicks(uint32_t value) {
    core::start(value);
    core::refreshTicks();
}

}  // namespace dos::machine
