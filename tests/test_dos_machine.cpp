// The emulated PC's memory, tick count, software interrupts, ports, front
// end hooks and quit handling.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"

namespace {

using dos::REGS;

class Machine : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

uint32_t tickCountInMemory() {
    const uint8_t* p = dos::memory(0x0040, 0x006C);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

REGS distinctRegisters() {
    REGS r;
    r.x = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888};
    return r;
}

TEST_F(Machine, SegmentsAndOffsetsAddressOneSpace) {
    EXPECT_EQ(dos::memory(0xA000, 0), dos::machine::vgaWindow());
    EXPECT_EQ(dos::memory(0x0040, 0x006C), dos::memory(0x0000, 0x046C));
    EXPECT_EQ(dos::memory(0xA000, 0x1234), dos::memory(0xA123, 0x0004));
    // The highest real-mode address exists.
    *dos::memory(0xFFFF, 0xFFFF) = 0x5A;
    EXPECT_EQ(*dos::memory(0xFFFF, 0xFFFF), 0x5A);
}

TEST_F(Machine, TickCountStartsAtTicksSinceMidnight) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    int64_t expected = int64_t(seconds * 1193180 / 65536);
    dos::inportb(0x61);  // any call brings the count up to date
    EXPECT_NEAR(int64_t(tickCountInMemory()), expected, 40);
}

TEST_F(Machine, SetTicksIsVisibleLittleEndianAtTheBiosDataArea) {
    dos::headless::setTicks(0x12345678);
    dos::outportb(0x80, 0);
    uint32_t t = tickCountInMemory();
    EXPECT_GE(t, 0x12345678u);
    EXPECT_LT(t, 0x12345678u + 100);
    EXPECT_EQ(*dos::memory(0x0040, 0x006F), 0x12);
    EXPECT_EQ(dos::machine::ticks(), tickCountInMemory());
}

TEST_F(Machine, VideoModeRequestsAnswerInAlAndAhAndLeaveTheRestAlone) {
    REGS in = distinctRegisters(), out{};
    in.h.ah = 0x0F;
    dos::int86(0x10, &in, &out);
    EXPECT_EQ(out.h.al, 0x03);
    EXPECT_EQ(out.h.ah, 80);
    EXPECT_EQ(out.x.bx, 0x2222);
    EXPECT_EQ(out.x.cx, 0x3333);
    EXPECT_EQ(out.x.dx, 0x4444);
    EXPECT_EQ(out.x.si, 0x5555);
    EXPECT_EQ(out.x.di, 0x6666);
    EXPECT_EQ(out.x.cflag, 0x7777);
    EXPECT_EQ(out.x.flags, 0x8888);

    in.x.ax = 0x0013;
    REGS setOut{};
    dos::int86(0x10, &in, &setOut);
    EXPECT_EQ(std::memcmp(&setOut, &in, sizeof in), 0);
    EXPECT_EQ(dos::headless::videoMode(), 0x13);
}

TEST_F(Machine, UnknownInterruptCopiesTheRegisters) {
    REGS in = distinctRegisters(), out{};
    EXPECT_EQ(dos::int86(0x21, &in, &out), 0x1111);
    EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0);
}

TEST_F(Machine, SameBlockForRequestAndReply) {
    REGS r = distinctRegisters();
    r.x.ax = 3;
    dos::headless::setMouse(100, 50, 1);
    dos::int86(0x33, &r, &r);
    EXPECT_EQ(r.x.ax, 3);
    EXPECT_EQ(r.x.bx, 1);
    EXPECT_EQ(r.x.cx, 100);
    EXPECT_EQ(r.x.dx, 50);
    EXPECT_EQ(r.x.si, 0x5555);
}

TEST_F(Machine, ByteRegistersAreTheHalvesOfTheWordRegisters) {
    REGS r{};
    r.x.ax = 0x1234;
    r.x.dx = 0xABCD;
    EXPECT_EQ(r.h.al, 0x34);
    EXPECT_EQ(r.h.ah, 0x12);
    EXPECT_EQ(r.h.dl, 0xCD);
    EXPECT_EQ(r.h.dh, 0xAB);
}

TEST_F(Machine, Mode13ClearsTheWholeWindowAndLoadsTheDefaultPalette) {
    uint8_t* vga = dos::machine::vgaWindow();
    std::memset(vga, 0x77, dos::machine::VGA_WINDOW_SIZE);
    dos::outportb(0x3C8, 0);
    for (int i = 0; i < 768; ++i) dos::outportb(0x3C9, 9);
    REGS in{}, out{};
    in.x.ax = 0x0013;
    dos::int86(0x10, &in, &out);
    for (uint32_t i = 0; i < dos::machine::VGA_WINDOW_SIZE; ++i) ASSERT_EQ(vga[i], 0) << "offset " << i;

    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    const Entry entries[] = {
        {0, 0, 0, 0},     {1, 0, 0, 42},     {6, 42, 21, 0},   {7, 42, 42, 42}, {8, 21, 21, 21},
        {15, 63, 63, 63}, {16, 0, 0, 0},     {23, 24, 24, 24}, {31, 63, 63, 63}, {32, 0, 0, 63},
        {36, 63, 0, 63},  {40, 63, 0, 0},    {44, 63, 63, 0},  {48, 0, 63, 0},  {52, 0, 63, 63},
        {55, 0, 16, 63},  {56, 31, 31, 63},  {80, 45, 45, 63}, {104, 0, 0, 28}, {176, 0, 0, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},   {255, 0, 0, 0},
    };
    const uint8_t* dac = dos::headless::dac();
    for (const Entry& e : entries) {
        EXPECT_EQ(dac[3 * e.index], e.r) << "colour " << e.index;
        EXPECT_EQ(dac[3 * e.index + 1], e.g) << "colour " << e.index;
        EXPECT_EQ(dac[3 * e.index + 2], e.b) << "colour " << e.index;
    }
}

TEST_F(Machine, ModeNumberWithBit7KeepsTheFrame) {
    dos::machine::vgaWindow()[100] = 42;
    REGS in{}, out{};
    in.x.ax = 0x0093;
    dos::int86(0x10, &in, &out);
    EXPECT_EQ(dos::headless::videoMode(), 0x13);
    EXPECT_EQ(dos::machine::vgaWindow()[100], 42);
}

TEST_F(Machine, DacIndexAdvancesPerTripleAndWrapsAfter255) {
    dos::outportb(0x3C8, 254);
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFF};
    for (uint8_t v : values) dos::outportb(0x3C9, v);
    const uint8_t* dac = dos::headless::dac();
    EXPECT_EQ(dac[3 * 254], 1);
    EXPECT_EQ(dac[3 * 254 + 2], 3);
    EXPECT_EQ(dac[3 * 255], 4);
    EXPECT_EQ(dac[3 * 255 + 2], 6);
    EXPECT_EQ(dac[0], 7);
    EXPECT_EQ(dac[1], 8);
    EXPECT_EQ(dac[2], 63);  // six bits
    EXPECT_EQ(dos::inportb(0x3C8), 1);

    dos::outportb(0x3C7, 255);
    EXPECT_EQ(dos::inportb(0x3C9), 4);
    EXPECT_EQ(dos::inportb(0x3C9), 5);
    EXPECT_EQ(dos::inportb(0x3C9), 6);
    EXPECT_EQ(dos::inportb(0x3C9), 7);
}

TEST_F(Machine, SpeakerFollowsTimerTwoAndPort61) {
    EXPECT_EQ(dos::inportb(0x61), 0);
    EXPECT_FALSE(dos::machine::speakerOn());
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 0x97);
    dos::outportb(0x42, 0x0A);  // 2711: 440 Hz
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 2711);
    dos::outportb(0x61, 0x31);
    EXPECT_FALSE(dos::machine::speakerOn());  // gated but not connected
    dos::outportb(0x61, 0x33);
    EXPECT_TRUE(dos::machine::speakerOn());
    EXPECT_EQ(dos::inportb(0x61), 0x33);
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 0);
    dos::outportb(0x42, 0);
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 65536);
}

TEST_F(Machine, EveryPortWriteIsLoggedInOrder) {
    dos::outportb(0x3C8, 5);
    dos::outportb(0x80, 1);
    dos::outportb(0x61, 3);
    const auto& log = dos::headless::portLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].port, 0x3C8);
    EXPECT_EQ(log[0].value, 5);
    EXPECT_EQ(log[1].port, 0x80);
    EXPECT_EQ(log[2].port, 0x61);
    EXPECT_EQ(log[2].value, 3);
    dos::headless::clearPortLog();
    EXPECT_TRUE(dos::headless::portLog().empty());
}

TEST_F(Machine, ResetReturnsToPowerOnState) {
    REGS in{}, out{};
    in.x.ax = 0x0013;
    dos::int86(0x10, &in, &out);
    dos::outportb(0x61, 3);
    dos::headless::pushKey('a');
    dos::headless::onPoll([] {});
    dos::retrace();
    dos::headless::requestQuit();
    dos::headless::reset();
    EXPECT_EQ(dos::headless::videoMode(), 0x03);
    EXPECT_EQ(dos::inportb(0x61), 0);
    EXPECT_TRUE(dos::headless::portLog().empty());
    EXPECT_EQ(dos::headless::retraces(), 0u);
    EXPECT_FALSE(dos::machine::quitRequested());
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_FALSE(dos::headless::mouseCursorShown());
    EXPECT_THROW(dos::getch(), std::logic_error);  // the callback is gone too
}

TEST_F(Machine, CallbackRunsAtEveryPollAndRetrace) {
    int calls = 0;
    dos::headless::onPoll([&] { ++calls; });
    dos::kbhit();
    REGS in{}, out{};
    in.x.ax = 3;
    dos::int86(0x33, &in, &out);
    dos::retrace();
    dos::retrace();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(dos::headless::retraces(), 2u);
    in.x.ax = 0x0F00;
    dos::int86(0x10, &in, &out);  // video requests do not poll
    EXPECT_EQ(calls, 4);
}

TEST_F(Machine, QuitIsThrownFromPollsOnly) {
    dos::headless::requestQuit();
    REGS in{}, out{};
    in.x.ax = 3;
    EXPECT_THROW(dos::kbhit(), dos::QuitRequest);
    EXPECT_THROW(dos::getch(), dos::QuitRequest);
    EXPECT_THROW(dos::int86(0x33, &in, &out), dos::QuitRequest);
    EXPECT_THROW(dos::retrace(), dos::QuitRequest);

    // The exit path can still restore the display and write text.
    in.x.ax = 0x0003;
    EXPECT_NO_THROW(dos::int86(0x10, &in, &out));
    EXPECT_NO_THROW(dos::outportb(0x61, 0));
    EXPECT_NO_THROW(dos::inportb(0x61));
    EXPECT_NO_THROW(dos::gotoxy(1, 1));
    EXPECT_NO_THROW(dos::cprintf("bye"));
    EXPECT_EQ(dos::headless::videoMode(), 0x03);
}

TEST_F(Machine, QuitRequestedDuringAPollEndsThatPoll) {
    dos::headless::onPoll([] { dos::headless::requestQuit(); });
    EXPECT_THROW(dos::retrace(), dos::QuitRequest);
    EXPECT_THROW(dos::kbhit(), dos::QuitRequest);
}

// A front end of our own, to see which hook each call reaches.
struct HookCounts {
    int pump = 0, present = 0, waitForKey = 0, speaker = 0;
    std::vector<bool> cursor;
};
HookCounts hooks;

const dos::machine::FrontEnd COUNTING = {
    .pump = [] { ++hooks.pump; },
    .present = [] { ++hooks.present; },
    .waitForKey = [] {
        ++hooks.waitForKey;
        dos::machine::pushKey('k', 0x25);
    },
    .speakerChanged = [] { ++hooks.speaker; },
    .mouseCursorChanged = [](bool shown) { hooks.cursor.push_back(shown); },
    .verticalRetrace = nullptr,
};

TEST(MachineFrontEnd, CallsReachTheirHooks) {
    hooks = {};
    dos::machine::powerOn(&COUNTING);
    dos::kbhit();
    EXPECT_EQ(hooks.pump, 1);
    EXPECT_EQ(dos::getch(), 'k');
    EXPECT_EQ(hooks.waitForKey, 1);
    dos::retrace();
    EXPECT_EQ(hooks.present, 1);
    dos::outportb(0x61, 3);
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 1);
    dos::outportb(0x42, 2);
    EXPECT_EQ(hooks.speaker, 2);  // the port and the completed count

    REGS in{}, out{};
    const uint16_t requests[] = {0, 1, 1, 2, 1, 0};
    for (uint16_t ax : requests) {
        in.x.ax = ax;
        dos::int86(0x33, &in, &out);
    }
    // Reset hides (already hidden), show -> shown, show again stays,
    // hide -> hidden, show -> shown, reset -> hidden.
    EXPECT_EQ(hooks.cursor, (std::vector<bool>{true, false, true, false}));
    dos::headless::reset();
}

}  // namespace
