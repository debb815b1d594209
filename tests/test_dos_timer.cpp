// The machine's interrupts: the tick count advancing by itself, the vertical
// retrace a front end may ask for, and a machine without a front end.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "support/bios_ticks.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tick count as a program reads it: through a volatile pointer, with no
// call into the machine.
uint16_t readClock() {
    return *static_cast<volatile uint16_t*>(dos::memoryWord(0x0000, 0x046C));
}

uint32_t readTicks() { return testsupport::biosTickCount(); }

TEST(TickCount, ALoopThatOnlyReadsTheClockSeesItAdvance) {
    dos::headless::reset();
    const uint16_t first = readClock();
    const auto end = Clock::now() + std::chrono::milliseconds(250);
    uint16_t last = first;
    while (Clock::now() < end) last = readClock();
    // 250 ms hold 4.55 ticks of 54.9 ms; the count may lag its boundary by
    // the signal's delivery, which costs at most one.
    EXPECT_GE(uint16_t(last - first), 3) << "first " << first << ", last " << last;
    EXPECT_LE(uint16_t(last - first), 6);
}

TEST(TickCount, ASetCountShowsAtOnceAndRunsOnOneTickAtATime) {
    dos::headless::reset();
    dos::machine::setTicks(0x0001FFFF);
    EXPECT_EQ(readTicks(), 0x0001FFFFu);
    // The next change comes from the interrupt, at the new count's own
    // boundary, and carries into the high word in one store.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    uint32_t now = readTicks();
    while (now == 0x0001FFFF && Clock::now() < deadline) now = readTicks();
    EXPECT_EQ(now, 0x00020000u);
}

// A front end that counts its vertical retraces, and on which thread they
// came. Only lock-free atomics: the hook runs in a signal handler.
std::atomic<int> retraces{0};
std::atomic<long> retraceThread{0};

long threadId() { return syscall(SYS_gettid); }

const dos::machine::FrontEnd RETRACE_COUNTING = {
    .pump = nullptr,
    .present = nullptr,
    .waitForKey = nullptr,
    .speakerChanged = nullptr,
    .mouseCursorChanged = nullptr,
    .verticalRetrace =
        [] {
            retraceThread.store(threadId());
            retraces.fetch_add(1);
        },
};

bool waitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(VerticalRetrace, ReachesTheProgramsThreadUntilPowerOff) {
    retraces = 0;
    retraceThread = 0;
    dos::machine::powerOn(&RETRACE_COUNTING);
    ASSERT_TRUE(waitFor([] { return retraces.load() >= 5; })) << retraces.load() << " retraces in 5 s";
    EXPECT_EQ(retraceThread.load(), threadId());

    dos::machine::powerOff();
    const int after = retraces.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(retraces.load(), after);
    dos::headless::reset();
}

TEST(TickCount, RunsUnderTheHeadlessFrontEndToo) {
    dos::headless::reset();
    const uint32_t first = readTicks();
    EXPECT_TRUE(waitFor([&] { return readTicks() != first; }));
}

TEST(PowerOn, APoweredOffMachineFailsInputCallsWithAMessage) {
    struct Call {
        const char* name;
        void (*run)();
    };
    const Call calls[] = {
        {"kbhit", [] { dos::kbhit(); }},
        {"getch", [] { dos::getch(); }},
        {"int 33h", [] {
             dos::REGS r{};
             r.x.ax = 3;
             dos::int86(0x33, &r, &r);
         }},
    };
    for (const Call& call : calls) {
        dos::headless::reset();
        dos::machine::powerOff();
        try {
            call.run();
            ADD_FAILURE() << call.name << " returned on a machine without a front end";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("powerOn"), std::string::npos) << call.name << ": " << e.what();
        }
    }
    dos::headless::reset();
    EXPECT_EQ(dos::kbhit(), 0);  // powered on again, input works
}

TEST(PowerOn, ClearsEveryPartOfTheAddressSpace) {
    dos::headless::reset();
    const struct {
        uint16_t segment, offset;
    } places[] = {{0x0000, 0x0000}, {0x0050, 0x0000}, {0x9000, 0xFFFF}, {0xA000, 0x1234}, {0xFFFF, 0xFFFF}};
    for (const auto& p : places) *dos::memory(p.segment, p.offset) = 0xA5;
    dos::headless::reset();
    for (const auto& p : places)
        EXPECT_EQ(*dos::memory(p.segment, p.offset), 0) << std::hex << p.segment << ":" << p.offset;
}

}  // namespace
