// The new-game screen, driven pass by pass through run(): the generated map
// and its minimap, Generate, the Towns checkbox, Play, Back and the widgets
// that do nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DOS/machine.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "support/game_driver.h"
#include "support/game_sheet.h"

namespace {

using velmoran::Screen;
using velmoran::currentScreen;
using velmoran::gameMap;

class NewGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = gametest::folderWithSheet(gametest::sheetBmp()); }
    void SetUp() override {
        gametest::start(folder);
        ASSERT_EQ(currentScreen, Screen::mainMenu);
    }
    void TearDown() override {
        gametest::finish();
        velmoran::allocateMap = malloc;
    }

    std::vector<uint8_t> mapNow() const { return {gameMap, gameMap + velmoran::MAP_CELLS}; }

    // The generation of the new-game screen's first pass has run.
    void enterNewGame() {
        ASSERT_TRUE(gametest::clickAway(64, 64));
        ASSERT_EQ(currentScreen, Screen::newGame);
        gametest::step();
    }

    void expectMinimapShowsMap() const {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t want = gameMap[x + 128 * y] == velmoran::CELL_WATER ? 4 : 2;
                ASSERT_EQ(gametest::pixel(180 + x, 32 + y), want) << x << "," << y;
            }
    }

    // Holds the left button at (x, y) for exactly one pass of the screen.
    void pressOnePass(int x, int y) {
        gametest::pointer(x, y, true);
        gametest::step();  // the next pass reads the button down ...
        gametest::pointer(x, y, false);
        gametest::step();  // ... and acts on it before this stop
    }

    inline static std::string folder;
};

TEST_F(NewGame, NewGameScreenShowsAGeneratedMapAsMinimap) {
    EXPECT_EQ(gameMap, nullptr);
    enterNewGame();
    ASSERT_NE(gameMap, nullptr);
    expectMinimapShowsMap();
    std::vector<uint8_t> map = mapNow();
    int water = 0;
    for (uint8_t c : map) {
        ASSERT_LE(c, 31);
        water += c == velmoran::CELL_WATER;
    }
    EXPECT_GT(water, 7000);
    EXPECT_LT(water, 9800);
    // Widgets: Generate's left end, the checkbox as created, the background.
    EXPECT_EQ(gametest::pixel(16, 60), gametest::tileColour(0, 1));
    EXPECT_EQ(gametest::pixel(20, 130), gametest::tileColour(4, 1));
    EXPECT_EQ(gametest::pixel(179, 31), 6);
    EXPECT_EQ(gametest::pixel(308, 160), 6);
    // Passes without a click leave map and minimap alone.
    for (int k = 0; k < 5; ++k) gametest::step();
    EXPECT_EQ(mapNow(), map);
}

TEST_F(NewGame, HeldGenerateMakesANewMapEveryPass) {
    enterNewGame();
    std::vector<std::vector<uint8_t>> maps = {mapNow()};
    // Generate's bottom-right corner: the cursor's square covers part of the
    // minimap, which must still show the new map in full.
    gametest::pointer(176, 76, true);
    gametest::step();
    for (int k = 0; k < 4; ++k) {
        gametest::step();
        maps.push_back(mapNow());
        EXPECT_NE(maps[maps.size() - 1], maps[maps.size() - 2]) << "pass " << k;
    }
    gametest::pointer(300, 10, false);
    gametest::step();
    gametest::step();
    std::vector<uint8_t> last = mapNow();
    gametest::step();
    EXPECT_EQ(mapNow(), last);
    expectMinimapShowsMap();
}

TEST_F(NewGame, TownsCheckboxFlipsOncePerPassHeld) {
    enterNewGame();
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);
    // (32, 144) is the box's bottom-right corner; its picture lies at 16..31.
    pressOnePass(32, 144);
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 1);
    EXPECT_EQ(gametest::pixel(16, 128), gametest::tileColour(4, 1));
    pressOnePass(16, 128);
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);
    // The new picture stays even where the cursor covered the box.
    gametest::pointer(300, 10, false);
    gametest::step();
    EXPECT_EQ(gametest::pixel(16, 128), gametest::tileColour(5, 1));
    EXPECT_EQ(gametest::pixel(31, 143), gametest::tileColour(5, 1));
    gametest::step();
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);  // released: no more flips

    // Held for three passes: three flips.
    gametest::pointer(20, 140, true);
    gametest::step();
    gametest::step();
    gametest::step();
    gametest::pointer(20, 140, false);
    gametest::step();
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 1);
}

// The pass of the new-game screen that first reads the pointer may already
// find it on Play: the game must start on a generated map, never on what the
// block held before (a block freed by an earlier game holds its factories).
TEST_F(NewGame, PlayInTheFirstPassStartsOnAGeneratedMap) {
    // A block full of a code neither generation nor placement makes.
    velmoran::allocateMap = [](size_t size) -> void* {
        void* block = malloc(size);
        if (block) std::memset(block, 0xEE, size);
        return block;
    };
    gametest::pointer(64, 64, true);
    gametest::step();                      // the menu's pass reads New game ...
    gametest::pointer(300, 193, true);     // ... the new-game screen's first pass, Play
    gametest::step();
    gametest::step();
    velmoran::allocateMap = malloc;
    ASSERT_EQ(currentScreen, Screen::play);
    for (int n = 0; n < velmoran::MAP_CELLS; ++n) ASSERT_LE(gameMap[n], 31) << "cell " << n;
    EXPECT_EQ(velmoran::PLAYER_FACTORY, 0u);
    EXPECT_EQ(velmoran::PLAYER_MONEY, velmoran::STARTING_MONEY);
}

TEST_F(NewGame, SettingsTownsTextAndMinimapDoNothing) {
    enterNewGame();
    std::vector<uint8_t> map = mapNow();
    for (auto [x, y] : {std::pair{16, 96}, {176, 112}, {33, 136}, {200, 100}, {317, 190}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        gametest::pointer(x, y, true);
        for (int k = 0; k < 3; ++k) gametest::step();
        EXPECT_EQ(currentScreen, Screen::newGame);
        EXPECT_EQ(mapNow(), map);
        EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);
    }
}

TEST_F(NewGame, BackReleasesTheMapAndNewGameMakesAnother) {
    enterNewGame();
    std::vector<uint8_t> first = mapNow();
    ASSERT_TRUE(gametest::clickAway(112, 196));  // Back's bottom-right corner
    EXPECT_EQ(currentScreen, Screen::mainMenu);
    EXPECT_EQ(gameMap, nullptr);
    gametest::step();
    EXPECT_EQ(gametest::pixel(64, 64), gametest::tileColour(0, 1));
    enterNewGame();
    ASSERT_NE(gameMap, nullptr);
    EXPECT_NE(mapNow(), first);
    expectMinimapShowsMap();
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);
}

TEST_F(NewGame, CheckboxStateIsNotCarriedToTheNextVisit) {
    enterNewGame();
    pressOnePass(20, 130);
    ASSERT_EQ(velmoran::ngCheckHous.isClicked, 1);
    ASSERT_TRUE(gametest::clickAway(16, 180));
    enterNewGame();
    EXPECT_EQ(velmoran::ngCheckHous.isClicked, 0);
    EXPECT_EQ(gametest::pixel(20, 130), gametest::tileColour(4, 1));
}

TEST_F(NewGame, ClosingTheWindowLeavesWithStatus0) {
    enterNewGame();
    dos::machine::requestQuit();
    EXPECT_EQ(gametest::finish(), 0);
    EXPECT_EQ(dos::machine::videoMode(), 0x03);
    EXPECT_EQ(gameMap, nullptr);  // the held map released by the exit path
    EXPECT_EQ(velmoran::pal, nullptr);
    EXPECT_EQ(velmoran::tileData, nullptr);
}

}  // namespace
