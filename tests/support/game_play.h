// A game on the play screen over a map the test knows, for the tests of the
// play screen and the end screen. Every stop of the play screen checks that
// the counters agree with the map.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DOS/headless.h"
#include "DOS/keys.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "support/game_driver.h"
#include "support/game_sheet.h"

namespace gametest {

// The test map: land of code (x + 3y) % 30 + 1, 0 in place of 1 (water),
// so every cell of a view tells which map cell it shows; codes of both land
// families occur.
inline uint8_t landCode(int x, int y) {
    const uint8_t c = static_cast<uint8_t>((x + 3 * y) % 30);
    return static_cast<uint8_t>(c == 0 ? 0 : c + 1);  // 0, 2 .. 30
}

class PlayingGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = folderWithSheet(sheetBmp()); }

    // On the new-game screen, after its first pass, with the test map in place.
    void SetUp() override {
        using namespace velmoran;
        start(folder);
        ASSERT_TRUE(clickAway(NEW_GAME));
        ASSERT_EQ(currentScreen, Screen::newGame);
        step();  // first pass: generated
        for (int y = 0; y < MAP_SIZE; ++y)
            for (int x = 0; x < MAP_SIZE; ++x) gameMap[x + MAP_SIZE * y] = landCode(x, y);
        atEachStop([this] {
            if (currentScreen != Screen::play || gameMap == nullptr) return;
            uint32_t factories = 0;
            for (int n = 0; n < MAP_CELLS; ++n) factories += gameMap[n] == CELL_FACTORY;
            if (factories != PLAYER_FACTORY || PLAYER_ANGRY < 0) ++badFrames;
        });
    }

    void TearDown() override {
        EXPECT_EQ(badFrames, 0) << "frames whose counters disagree with the map";
        finish();
    }

    // Play's top edge, outside the view's cells' reach (rows up to 192).
    void startPlaying() {
        ASSERT_TRUE(clickAway(300, 193));
        ASSERT_EQ(velmoran::currentScreen, velmoran::Screen::play);
        park();
    }

    // Cursor aside, clear of the view and the status lines.
    void park() {
        pointer(300, 180, false);
        step();
        step();
    }

    // Left button down for one frame at (x, y); at return the frame that
    // acted on it has run its cell pass.
    void tap(int x, int y) {
        pointer(x, y, true);
        step();
        pointer(300, 180, false);
        step();
    }

    void key(uint8_t c) {
        dos::headless::pushKey(c);
        step();
    }

    void arrow(uint8_t scanCode) {
        dos::headless::pushExtendedKey(scanCode);
        step();
    }

    uint8_t& cell(int x, int y) { return velmoran::gameMap[x + velmoran::MAP_SIZE * y]; }

    inline static std::string folder;
    int badFrames = 0;  // play screen stops whose counters disagree with the map
};

}  // namespace gametest
