// The machine's interrupts: the tick count advancing by itself whatever the
// program does with its own sleeps and signals, and a machine without a
// front end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#endif

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "support/bios_ticks.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The tick count as a program reads it: through a volatile pointer, with no
// call into the machine.
uint16_t readClock() {
    return *static_cast<volatile uint16_t*>(dos::memoryWord(0x0000, 0x046C));
}

uint32_t readTicks() { return testsupport::biosTickCount(); }

// Ticks a loop that only reads memory sees pass in `span`.
int ticksSeenByABusyRead(milliseconds span) {
    const uint16_t first = readClock();
    const auto end = Clock::now() + span;
    uint16_t last = first;
    while (Clock::now() < end) last = readClock();
    return uint16_t(last - first);
}

TEST(TickCount, ALoopThatOnlyReadsTheClockSeesItAdvance) {
    dos::headless::reset();
    // 250 ms hold 4.55 ticks of 54.9 ms; the count may lag its boundary by
    // the interrupt thread's wake-up, which costs at most one.
    const int seen = ticksSeenByABusyRead(milliseconds(250));
    EXPECT_GE(seen, 3);
    EXPECT_LE(seen, 6);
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

bool waitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

#ifndef _WIN32

// The program's own blocking calls on the thread that powered the machine
// on: none is cut short by the interrupts.
struct Sleep {
    const char* name;
    int (*call)();  // sleeps 300 ms; returns what the call returned, -1 with errno on failure
};

constexpr milliseconds SLEEP{300};

const Sleep SLEEPS[] = {
    {"usleep", [] { return usleep(300'000); }},
    {"nanosleep",
     [] {
         const timespec span{0, 300'000'000};
         return nanosleep(&span, nullptr);
     }},
    {"select",
     [] {
         timeval span{0, 300'000};
         return select(0, nullptr, nullptr, nullptr, &span);
     }},
    {"dos::delay",
     [] {
         dos::delay(300);
         return 0;
     }},
    {"clock_nanosleep",
     [] {
         const timespec span{0, 300'000'000};
         return clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr) == 0 ? 0 : -1;
     }},
};

TEST(ProgramSleeps, LastTheirFullTimeWhileTheClockRuns) {
    for (const Sleep& sleep : SLEEPS) {
        dos::headless::reset();
        const uint32_t before = readTicks();
        const auto start = Clock::now();
        errno = 0;
        const int result = sleep.call();
        const auto slept = Clock::now() - start;
        EXPECT_EQ(result, 0) << sleep.name << ": errno " << errno;
        EXPECT_GE(slept, SLEEP) << sleep.name << " returned after "
                                << std::chrono::duration_cast<milliseconds>(slept).count() << " ms";
        EXPECT_GE(readTicks() - before, 4u) << sleep.name << ": the clock stood still meanwhile";
    }
}

// What a program may do to signals before or after power-on; the clock runs
// on whatever it did.
struct SignalUse {
    const char* name;
    void (*before)();  // before power-on
    void (*after)();   // after power-on
    void (*undo)();
};

std::atomic<int> strayDeliveries{0};
extern "C" void countDelivery(int) { strayDeliveries.fetch_add(1); }

void blockAll() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}
void unblockAll() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
}
void handleRealTimeSignals() {
    struct sigaction action {};
    action.sa_handler = countDelivery;
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &action, nullptr);
}
void defaultRealTimeSignals() {
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) std::signal(sig, SIG_DFL);
}
rlimit savedSignalLimit{};
void noQueuedSignals() {
    getrlimit(RLIMIT_SIGPENDING, &savedSignalLimit);
    rlimit none = savedSignalLimit;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_SIGPENDING, &none);
}
void queuedSignalsAgain() { setrlimit(RLIMIT_SIGPENDING, &savedSignalLimit); }
void nothing() {}

const SignalUse SIGNAL_USES[] = {
    {"every signal blocked before power-on", blockAll, nothing, unblockAll},
    {"real-time signals handled before power-on", handleRealTimeSignals, nothing, defaultRealTimeSignals},
    {"real-time signals handled after power-on", nothing, handleRealTimeSignals, defaultRealTimeSignals},
    {"no signal may be queued (ulimit -i 0)", noQueuedSignals, nothing, queuedSignalsAgain},
};

TEST(ProgramSignals, NeitherStopTheClockNorReceiveAnything) {
    for (const SignalUse& use : SIGNAL_USES) {
        strayDeliveries = 0;
        use.before();
        dos::headless::reset();
        use.after();
        const int seen = ticksSeenByABusyRead(milliseconds(250));
        use.undo();
        EXPECT_GE(seen, 3) << use.name;
        EXPECT_EQ(strayDeliveries.load(), 0) << use.name;
    }
    dos::headless::reset();
}

// Runs `child` in a forked process and returns its wait status.
int inChild(void (*child)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(99);  // child() ends the process itself
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(ProgramEnd, ExitWithoutPowerOffEndsWithTheProgramsStatus) {
    const int status = inChild([] {
        dos::headless::reset();
        std::exit(3);  // a usual error path: the machine still runs
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(ProgramEnd, AChildForkedAfterPowerOnHasARunningClockAndEndsCleanly) {
    dos::headless::reset();
    const int status = inChild([] {
        const int seen = ticksSeenByABusyRead(milliseconds(250));
        std::exit(seen >= 3 ? 0 : 10 + seen);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saw " << WEXITSTATUS(status) - 10 << " ticks in 250 ms";
    EXPECT_GE(ticksSeenByABusyRead(milliseconds(250)), 3) << "the parent's clock";
}

#endif  // !_WIN32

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
