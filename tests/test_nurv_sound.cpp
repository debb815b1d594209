// PC speaker tones and raw sound files, seen as port writes.
#include <gtest/gtest.h>

#include <vector>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"
#include "support/support.h"

namespace {

using dos::headless::PortWrite;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Each test starts from a reset machine, and port writes are read back from the headless log, so a
// test sees only the writes made since the log was last cleared.
class Sound : public ::testing::Test {
protected:
    void SetUp() override { dos::headless::reset(); }

    // Copies the headless log into (port, value) pairs so a whole sequence can be compared with
    // one brace list.
    static Writes log() {
        Writes w;
        for (const PortWrite& p : dos::headless::portLog()) w.push_back({p.port, p.value});
        return w;
    }

    // Sets port 0x61 to a known value, then clears the log so that write is not counted among the
    // writes of the code under test.
    static void setPort61(uint8_t v) {
        dos::outportb(0x61, v);
        dos::headless::clearPortLog();
    }
};

TEST_F(Sound, PlayLoadsTheTimerCountThenConnectsTheSpeaker) {
    struct Case {
        uint32_t hz;
        uint8_t low, high;
    };
    // Each count is 1,193,180 divided by the frequency and truncated, sent low byte then high: 440
    // Hz gives 2711 = 0x0A97, and 1000 Hz gives 1193 = 0x04A9.
    const Case cases[] = {
        {440, 0x97, 0x0A},   {1000, 0xA9, 0x04},  {20000, 0x3B, 0x00},
        {19, 0x4E, 0xF5},    // 62,798
        {18, 0xEF, 0x02},    // 66,287 loses its top bit: 751
        {1, 0xDC, 0x34},     // 1,193,180 -> 0x2348DC, low 16 bits
        {2000000, 0, 0},     // above the input clock: count 0
    };
    for (const Case& c : cases) {
        setPort61(0);
        nurv::soundPlay(c.hz);
        // 0xB6 goes to port 0x43 before the two count bytes; with port 0x61 at 0, setting bits 0
        // and 1 writes 0x03.
        EXPECT_EQ(log(), (Writes{{0x43, 0xB6}, {0x42, c.low}, {0x42, c.high}, {0x61, 0x03}})) << c.hz << " Hz";
        EXPECT_TRUE(dos::machine::speakerOn());
    }
}

TEST_F(Sound, PlayTouchesPort61OnlyWhenTheSpeakerIsOff) {
    setPort61(0x30);
    nurv::soundPlay(440);
    // From 0x30 only bits 0 and 1 are added, giving 0x33, and the upper bits are kept.
    EXPECT_EQ(log().back(), (std::pair<uint16_t, uint8_t>{0x61, 0x33}));
    setPort61(0x33);
    nurv::soundPlay(440);
    // With bits 0 and 1 already set, the 0x61 write is left out but the timer is still reloaded;
    // 440 Hz loads 2711, so the machine reports 1193180000 / 2711 millihertz.
    EXPECT_EQ(log(), (Writes{{0x43, 0xB6}, {0x42, 0x97}, {0x42, 0x0A}}));
    EXPECT_EQ(dos::machine::speakerFrequencyMilliHz(), 1193180000u / 2711);
}

TEST_F(Sound, StopClearsBitsZeroAndOneOnEveryCall) {
    setPort61(0x33);
    // Calling twice shows there is no check of the speaker state: each call writes 0x61 with bits
    // 0 and 1 cleared, turning 0x33 into 0x30.
    nurv::soundStop();
    nurv::soundStop();
    EXPECT_EQ(log(), (Writes{{0x61, 0x30}, {0x61, 0x30}}));
    EXPECT_FALSE(dos::machine::speakerOn());
}

TEST_F(Sound, ZeroHertzIsSilence) {
    nurv::soundPlay(440);
    setPort61(0x33);
    // The earlier 440 Hz play leaves a count loaded; 0 Hz then writes no timer bytes, only port
    // 0x61 with its low two bits cleared.
    nurv::soundPlay(0);
    EXPECT_EQ(log(), (Writes{{0x61, 0x30}}));
    EXPECT_FALSE(dos::machine::speakerOn());
}

TEST_F(Sound, RawFilePlaysOneBytePerCallAndLoops) {
    // Each call reads one byte: 10 plays 300 Hz, count 3977 = 0x0F89, and 20 plays 600 Hz, count
    // 1988 = 0x07C4.
    FILE* f = testsupport::openBytes({10, 20});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(nurv::soundPlayRawSoundFile(f), 0);  // 300 Hz: 3,977
    EXPECT_EQ(log(), (Writes{{0x43, 0xB6}, {0x42, 0x89}, {0x42, 0x0F}, {0x61, 0x03}}));
    dos::headless::clearPortLog();
    EXPECT_EQ(nurv::soundPlayRawSoundFile(f), 0);  // 600 Hz: 1,988
    EXPECT_EQ(log(), (Writes{{0x43, 0xB6}, {0x42, 0xC4}, {0x42, 0x07}}));
    dos::headless::clearPortLog();
    EXPECT_EQ(nurv::soundPlayRawSoundFile(f), 0);  // the end: rewinds, plays nothing
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(dos::machine::speakerOn());  // the last tone goes on
    // After the rewind the first byte plays again; the speaker is still on, so port 0x61 is not
    // written.
    EXPECT_EQ(nurv::soundPlayRawSoundFile(f), 0);
    EXPECT_EQ(log(), (Writes{{0x43, 0xB6}, {0x42, 0x89}, {0x42, 0x0F}}));
    fclose(f);
}

TEST_F(Sound, RawZeroByteIsARest) {
    // The first call turns the speaker on; the zero byte then writes 0x00 to port 0x61, and the
    // second 10 turns the speaker on again.
    FILE* f = testsupport::openBytes({10, 0, 10});
    ASSERT_NE(f, nullptr);
    nurv::soundPlayRawSoundFile(f);
    dos::headless::clearPortLog();
    EXPECT_EQ(nurv::soundPlayRawSoundFile(f), 0);
    EXPECT_EQ(log(), (Writes{{0x61, 0x00}}));
    EXPECT_FALSE(dos::machine::speakerOn());
    dos::headless::clearPortLog();
    nurv::soundPlayRawSoundFile(f);
    EXPECT_TRUE(dos::machine::speakerOn());
    fclose(f);
}

}  // namespace
