// The machine as a whole: one address space, the software interrupt
// dispatch and its register blocks, quitting, and the front end's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "support/registers.h"

namespace {

using dos::REGS;

using testsupport::distinctRegisters;

class Machine : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }
};

TEST_F(Machine, SegmentsAndOffsetsAddressOneSpace) {
    EXPECT_EQ(dos::memory(0xA000, 0), dos::machine::vgaWindow());
    EXPECT_EQ(dos::memory(0x0040, 0x006C), dos::memory(0x0000, 0x046C));
    EXPECT_EQ(dos::memory(0xA000, 0x1234), dos::memory(0xA123, 0x0004));
    // The highest real-mode address exists.
    *dos::memory(0xFFFF, 0xFFFF) = 0x5A;
    EXPECT_EQ(*dos::memory(0xFFFF, 0xFFFF), 0x5A);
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

TEST_F(Machine, QuitIsThrownFromPollsOnly) {
    dos::machine::requestQuit();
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
    EXPECT_EQ(dos::machine::videoMode(), 0x03);
}

TEST_F(Machine, QuitRequestedDuringAPollEndsThatPoll) {
    dos::headless::onPoll([] { dos::machine::requestQuit(); });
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
    .sleepUntil = nullptr,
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

// A front end that shows keys of its own only on screens that read the
// keyboard learns at each poll which kind of poll it is.
TEST_F(Machine, KeyboardReadsCountKbhitAndGetchBeforeTheirPollButNotTheMouse) {
    std::vector<uint64_t> seenAtPump;
    dos::headless::onPoll([&] { seenAtPump.push_back(dos::machine::keyboardReads()); });
    REGS in{}, out{};
    in.x.ax = 3;
    dos::int86(0x33, &in, &out);
    dos::kbhit();
    dos::int86(0x33, &in, &out);
    dos::headless::pushKey('a', 0x1E);
    dos::getch();
    dos::retrace();
    EXPECT_EQ(seenAtPump, (std::vector<uint64_t>{0, 1, 1, 2, 2}));
    dos::headless::onPoll(nullptr);
    dos::headless::reset();
    EXPECT_EQ(dos::machine::keyboardReads(), 0u) << "power-on starts the count again";
}

}  // namespace
