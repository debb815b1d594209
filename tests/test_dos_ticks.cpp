// The BIOS tick count at 0040:006C: it starts at the ticks since local
// midnight, 1,193,180 / 65,536 (about 18.2065) a second, and can be set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "support/bios_ticks.h"

namespace {

uint32_t tickCountInMemory() { return testsupport::biosTickCount(); }

// Sets TZ, or removes it for a null zone, and has the C library read it
// again. Windows' C library calls this _putenv_s, where an empty value removes.
void setTimeZone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
#else
    if (zone)
        setenv("TZ", zone, 1);
    else
        unsetenv("TZ");
#endif
    tzset();
}

// Local time is set through TZ, so the machine can be started at any time of
// day whatever the clock says; the zone in force before comes back after.
class LocalTimeOfDay {
public:
    LocalTimeOfDay() {
        if (const char* tz = std::getenv("TZ")) previous_ = tz;
    }
    ~LocalTimeOfDay() {
        setTimeZone(previous_ ? previous_->c_str() : nullptr);
    }

    // A zone in which it is now `seconds` past local midnight; returns the
    // UTC second the zone was made for.
    std::time_t makeItNow(long seconds) {
        const std::time_t now = std::time(nullptr);
        const long ahead = ((seconds - now % 86400) % 86400 + 86400) % 86400;  // local = UTC + ahead
        char zone[32];
        std::snprintf(zone, sizeof zone, "TST-%02ld:%02ld:%02ld", ahead / 3600, ahead / 60 % 60, ahead % 60);
        setTimeZone(zone);
        return now;
    }

private:
    std::optional<std::string> previous_;
};

struct TimeOfDay {
    const char* name;
    int hour, minute, second;
    uint32_t ticks;  // worked out by hand: floor(seconds * 1,193,180 / 65,536)
};

void PrintTo(const TimeOfDay& t, std::ostream* out) { *out << t.name; }

constexpr TimeOfDay TIMES_OF_DAY[] = {
    {"Midnight", 0, 0, 0, 0},
    {"OneSecondPast", 0, 0, 1, 18},           // 18.21
    {"OneMinutePast", 0, 1, 0, 1'092},        // 1,092.39
    {"OneHourPast", 1, 0, 0, 65'543},         // 65,543.33
    {"Noon", 12, 0, 0, 786'520},              // 786,520.02
    {"LastSecondOfTheDay", 23, 59, 59, 1'573'021},  // 1,573,021.83; a whole day is 0x1800B0
};

class TicksAtPowerOn : public ::testing::TestWithParam<TimeOfDay> {};

TEST_P(TicksAtPowerOn, AreTheTicksSinceLocalMidnight) {
    const TimeOfDay& t = GetParam();
    LocalTimeOfDay clock;
    // Power on within the second the zone was made for, or try again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::time_t madeFor = clock.makeItNow(t.hour * 3600L + t.minute * 60L + t.second);
        dos::headless::reset();
        const uint32_t count = tickCountInMemory();
        if (std::time(nullptr) != madeFor) continue;
        // A tick may pass between power-on and the read.
        EXPECT_GE(count, t.ticks);
        EXPECT_LE(count, t.ticks + 1);
        return;
    }
    FAIL() << "no power-on fell within one second of the clock in 20 attempts";
}

INSTANTIATE_TEST_SUITE_P(Clock, TicksAtPowerOn, ::testing::ValuesIn(TIMES_OF_DAY),
                         ::testing::PrintToStringParamName());

TEST(Ticks, SetCountIsVisibleLittleEndianAtTheBiosDataArea) {
    dos::headless::reset();
    dos::machine::setTicks(0x12345678);
    dos::outportb(0x80, 0);  // any call brings the count up to date
    const uint32_t t = tickCountInMemory();
    EXPECT_GE(t, 0x12345678u);
    EXPECT_LT(t, 0x12345678u + 100);
    EXPECT_EQ(*dos::memory(0x0040, 0x006F), 0x12);
    // The interrupt may move the count on between the two reads.
    const uint32_t fromMachine = dos::machine::ticks();
    const uint32_t fromMemory = tickCountInMemory();
    EXPECT_TRUE(fromMemory == fromMachine || fromMemory == fromMachine + 1) << fromMachine << " " << fromMemory;
}

}  // namespace
