// The end screen, reached by losing on the play screen: why the game was
// lost, printed again for every key until ESC leads to the main menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "support/game_driver.h"
#include "support/game_play.h"
#include "support/game_sheet.h"

namespace {

using namespace velmoran;
using gametest::step;
using gametest::tileColour;

class End : public gametest::PlayingGame {
protected:
    // The end screen's rows read back from the frame.
    std::string row(int r) { return gametest::consoleText(r, 1, 40); }
};

TEST_F(End, LostByMoneyNamesBankruptcy) {
    startPlaying();
    tap(8, 8);
    tap(24, 8);
    EXPECT_EQ(currentScreen, Screen::play);
    tap(40, 8);  // the third factory: money below 0
    step();
    ASSERT_EQ(currentScreen, Screen::endScreen);
    EXPECT_EQ(row(1).substr(0, 9), "You lost!");
    EXPECT_EQ(row(2).substr(0, 22), "You're in a bankrupcy!");
    EXPECT_EQ(row(3).substr(0, 32), "Press ESC to return to main menu");
    EXPECT_TRUE(dos::machine::mouseCursorShown());
}

TEST_F(End, LostThroughQWithMoneyZero) {
    startPlaying();
    tap(8, 8);
    tap(24, 8);
    ASSERT_EQ(PLAYER_MONEY, 0);
    key('q');  // money 0 - 3 + 2 = -1
    step();
    ASSERT_EQ(currentScreen, Screen::endScreen);
    EXPECT_EQ(PLAYER_MONEY, -1);
    EXPECT_EQ(row(2).substr(0, 22), "You're in a bankrupcy!");
    EXPECT_EQ(row(3).substr(0, 32), "Press ESC to return to main menu");
}

TEST_F(End, LostByAngerNamesTheVillagers) {
    startPlaying();
    PLAYER_ANGRY = 101;  // as after many factories, with money to spare
    step();
    step();
    ASSERT_EQ(currentScreen, Screen::endScreen);
    EXPECT_EQ(row(1).substr(0, 9), "You lost!");
    EXPECT_EQ(row(2), "Your company was destroyed by the villag");
    EXPECT_EQ(row(3).substr(0, 25), "ers that live in the area");
    EXPECT_EQ(row(4).substr(0, 32), "Press ESC to return to main menu");
}

TEST_F(End, AnyKeyButEscPrintsAgainEscLeadsToTheMenu) {
    startPlaying();
    PLAYER_MONEY = -1;
    step();
    step();
    ASSERT_EQ(currentScreen, Screen::endScreen);
    // Wipe the text; a key other than ESC must print it again in place.
    uint8_t* vga = dos::memory(0xA000, 0);
    std::memset(vga, 6, 320 * 24);
    dos::headless::pushText("x");
    step();
    step();
    EXPECT_EQ(currentScreen, Screen::endScreen);
    EXPECT_EQ(row(1).substr(0, 9), "You lost!");
    EXPECT_EQ(row(3).substr(0, 32), "Press ESC to return to main menu");
    dos::headless::pushExtendedKey(dos::SCAN_UP);  // two codes, neither ESC
    step();
    step();
    step();
    EXPECT_EQ(currentScreen, Screen::endScreen);
    dos::headless::pushKey(dos::KEY_ESC, dos::SCAN_ESC);
    gametest::stepToScreen(Screen::mainMenu, 5);
    EXPECT_EQ(currentScreen, Screen::mainMenu);
    EXPECT_EQ(gameMap, nullptr);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
    step();
    EXPECT_EQ(gametest::pixel(64, 64), tileColour(0, 1));
    EXPECT_EQ(gametest::pixel(0, 0), 6);  // drawn afresh

    // A second game starts from fresh counters.
    ASSERT_TRUE(gametest::clickAway(gametest::NEW_GAME));
    step();
    ASSERT_TRUE(gametest::clickAway(300, 193));
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY);
    EXPECT_EQ(PLAYER_FACTORY, 0u);
    EXPECT_EQ(play.curX, 0);
}

}  // namespace
