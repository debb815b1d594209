// The play screen, driven frame by frame through run(): the view and its
// water, building, scrolling, the keys, the status lines and ESC.
#include <gtest/gtest.h>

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

uint8_t cellColour(uint8_t code, uint8_t waterStep) {
    if (code == CELL_WATER) return tileColour(waterStep % 16, 0);
    if (code == CELL_FACTORY) return tileColour(0, 9);
    return code < 16 ? tileColour(code, 7) : tileColour(code - 16, 8);
}

class Play : public gametest::PlayingGame {
protected:
    // The view shows the map from (ox, oy), water in step `w`.
    void expectView(int ox, int oy, uint8_t w) {
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 12; ++j) {
                const uint8_t want = cellColour(cell(ox + i, oy + j), w);
                ASSERT_EQ(gametest::pixel(16 * i + 8, 16 * j + 8), want) << "view cell " << i << "," << j;
            }
    }

    std::string status(int row) { return gametest::consoleText(row, 73, 8); }
};

TEST_F(Play, EnteringShowsTheWholeViewAndTheDriversPointer) {
    cell(3, 4) = CELL_WATER;
    startPlaying();
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY);
    EXPECT_EQ(PLAYER_ANGRY, 0);
    EXPECT_EQ(PLAYER_FACTORY, 0u);
    EXPECT_TRUE(dos::machine::mouseCursorShown());
    expectView(0, 0, play.waterTimer);
    EXPECT_EQ(gametest::pixel(256, 0), 6);
    EXPECT_EQ(gametest::pixel(0, 192), 6);
}

TEST_F(Play, WaterAnimatesIn17StepsOtherCellsOnlyWhenDrawn) {
    cell(0, 0) = CELL_WATER;
    startPlaying();
    // Paint over a land cell: a frame without a move must leave it alone.
    uint8_t* vga = dos::memory(0xA000, 0);
    vga[16 * 320 + 16] = 9;
    // Frame k shows water step (k - 1) % 17; tile column 0 twice in a row.
    std::string seen;
    for (int k = 0; k < 19; ++k) {
        uint8_t shown = gametest::pixel(4, 4);
        int stepShown = shown - tileColour(0, 0);
        ASSERT_GE(stepShown, 0);
        ASSERT_LT(stepShown, 16);
        seen += static_cast<char>('a' + stepShown);
        step();
    }
    // Starting from whatever step the parked frames reached.
    std::string cycle = "abcdefghijklmnopaa";  // 0..15, 16 (shown as 0), 0 ...
    cycle += "bcdefghijklmnopa";
    EXPECT_NE((cycle + cycle).find(seen), std::string::npos) << seen;
    EXPECT_EQ(gametest::pixel(16, 16), 9);
    arrow(dos::SCAN_RIGHT);
    arrow(dos::SCAN_LEFT);  // back where it was: the view is drawn afresh
    EXPECT_EQ(gametest::pixel(16, 16), cellColour(cell(1, 1), 0));
}

TEST_F(Play, AClickOnPlayInsideTheViewBuildsInTheFirstFrame) {
    cell(15, 11) = 5;
    ASSERT_TRUE(gametest::clickAway(250, 185));
    ASSERT_EQ(currentScreen, Screen::play);
    EXPECT_EQ(cell(15, 11), CELL_FACTORY);
    EXPECT_EQ(PLAYER_FACTORY, 1u);
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST);
    park();
    EXPECT_EQ(PLAYER_FACTORY, 1u);  // still held for a frame: a factory cell is ignored
    EXPECT_EQ(gametest::pixel(248, 184), tileColour(0, 9));
}

TEST_F(Play, BuildsOnLandOnlyAndChargesTheCounters) {
    cell(2, 2) = CELL_WATER;
    cell(4, 2) = 0;
    cell(5, 2) = 31;
    startPlaying();
    tap(2 * 16 + 8, 2 * 16 + 8);  // water
    EXPECT_EQ(cell(2, 2), CELL_WATER);
    EXPECT_EQ(PLAYER_FACTORY, 0u);

    tap(4 * 16 + 8, 2 * 16 + 8);
    EXPECT_EQ(cell(4, 2), CELL_FACTORY);
    EXPECT_EQ(gametest::pixel(4 * 16 + 8, 2 * 16 + 8), tileColour(0, 9));
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST);
    EXPECT_EQ(PLAYER_ANGRY, 1);
    EXPECT_EQ(PLAYER_FACTORY, 1u);

    tap(4 * 16 + 3, 2 * 16 + 3);  // the same factory again
    EXPECT_EQ(PLAYER_FACTORY, 1u);
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST);

    tap(5 * 16 + 8, 2 * 16 + 8);
    EXPECT_EQ(cell(5, 2), CELL_FACTORY);
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - 2 * FACTORY_COST);
    EXPECT_EQ(PLAYER_ANGRY, 3);
    EXPECT_EQ(currentScreen, Screen::play);  // money 0 is not lost
}

TEST_F(Play, AClickOnASharedEdgeBuildsOnBothCells) {
    startPlaying();
    tap(32, 20);  // the line between view columns 1 and 2, inside row 1
    EXPECT_EQ(cell(1, 1), CELL_FACTORY);
    EXPECT_EQ(cell(2, 1), CELL_FACTORY);
    EXPECT_EQ(PLAYER_FACTORY, 2u);
    EXPECT_EQ(PLAYER_ANGRY, 3);
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - 2 * FACTORY_COST);
    // The view's last lines (column 256, row 192) still belong to its cells.
    cell(15, 11) = 7;
    PLAYER_MONEY = 1000000;
    tap(256, 192);
    EXPECT_EQ(cell(15, 11), CELL_FACTORY);
}

TEST_F(Play, ACrossingOfFourCellsBuildsFourAndLoses) {
    startPlaying();
    tap(48, 48);
    for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) EXPECT_EQ(cell(x, y), CELL_FACTORY);
    EXPECT_EQ(PLAYER_FACTORY, 4u);
    EXPECT_EQ(PLAYER_ANGRY, 10);
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - 4 * FACTORY_COST);
    step();
    EXPECT_EQ(currentScreen, Screen::endScreen);
}

TEST_F(Play, ArrowsScrollOneCellAndStopAtTheMapsEdges) {
    startPlaying();
    arrow(dos::SCAN_RIGHT);  // right
    step();
    EXPECT_EQ(play.curX, 1);
    expectView(1, 0, play.waterTimer);
    arrow(dos::SCAN_DOWN);  // down
    step();
    EXPECT_EQ(play.curY, 1);
    expectView(1, 1, play.waterTimer);
    arrow(dos::SCAN_LEFT);
    arrow(dos::SCAN_UP);
    arrow(dos::SCAN_UP);  // already at the top
    arrow(dos::SCAN_LEFT);  // already at the left
    step();
    EXPECT_EQ(play.curX, 0);
    EXPECT_EQ(play.curY, 0);
    expectView(0, 0, play.waterTimer);
    for (int k = 0; k < 130; ++k) {
        arrow(dos::SCAN_RIGHT);
        arrow(dos::SCAN_DOWN);
    }
    step();
    EXPECT_EQ(play.curX, 112);
    EXPECT_EQ(play.curY, 116);
    expectView(112, 116, play.waterTimer);  // the map's bottom-right corner at the view's
    tap(255, 191);
    EXPECT_EQ(cell(127, 127), CELL_FACTORY);
}

TEST_F(Play, QAndqRunTheQActionOtherKeysNothing) {
    startPlaying();
    tap(8, 8);
    ASSERT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST);
    ASSERT_EQ(PLAYER_ANGRY, 1);
    key('Q');
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST);
    EXPECT_EQ(PLAYER_ANGRY, 0);
    key('q');
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST + 1);
    EXPECT_EQ(PLAYER_ANGRY, 0);  // -1 clamped at the frame's end
    // H, P, K and M are the arrows' scan codes taken as characters.
    for (uint8_t c : {'a', 'H', 'P', 'K', 'M', '1', ' ', '\r'}) key(c);
    arrow(dos::SCAN_F1);
    arrow(16);  // the scan code of the Q key, as a key without a character
    EXPECT_EQ(PLAYER_MONEY, STARTING_MONEY - FACTORY_COST + 1);
    EXPECT_EQ(PLAYER_ANGRY, 0);
    EXPECT_EQ(play.curX, 0);
    EXPECT_EQ(play.curY, 0);
    EXPECT_EQ(currentScreen, Screen::play);
}

TEST_F(Play, StatusLinesBesideTheViewArePadded) {
    startPlaying();
    step();
    EXPECT_EQ(status(19), "$100000 ");
    EXPECT_EQ(status(20), "0 %     ");
    EXPECT_EQ(status(21), "0       ");
    tap(8, 8);
    step();
    EXPECT_EQ(status(19), "$50000  ");  // no digit left over from 100000
    EXPECT_EQ(status(20), "1 %     ");
    EXPECT_EQ(status(21), "1       ");
    PLAYER_MONEY = -123456;
    PLAYER_ANGRY = 99;
    step();
    step();
    EXPECT_EQ(status(19), "$-123456");
    EXPECT_EQ(status(20), "99 %    ");
    // Text only in those cells: the view and the rows around stay as they were.
    EXPECT_EQ(gametest::pixel(255, 150), cellColour(cell(15, 9), 0));
    for (int x = 256; x < 320; ++x) {
        EXPECT_EQ(gametest::pixel(x, 143), 6);
        EXPECT_EQ(gametest::pixel(x, 168), 6);
    }
}

TEST_F(Play, EscReturnsToTheMenuWithoutAnEndScreen) {
    startPlaying();
    tap(8, 8);
    tap(40, 8);
    key(dos::KEY_ESC);
    EXPECT_EQ(currentScreen, Screen::mainMenu);
    EXPECT_EQ(gameMap, nullptr);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
    step();
    EXPECT_EQ(gametest::pixel(64, 64), tileColour(0, 1));
    EXPECT_TRUE(gametest::clickAway(gametest::QUIT));
    EXPECT_EQ(gametest::finish(), 0);
}

}  // namespace
