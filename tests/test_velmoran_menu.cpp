// The main menu, driven pass by pass through run(): drawn from the tile
// sheet, and each button acting on its whole rectangle.
#include <gtest/gtest.h>

#include <string>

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

class Menus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = gametest::folderWithSheet(gametest::sheetBmp()); }
    void SetUp() override {
        gametest::start(folder);
        ASSERT_EQ(currentScreen, Screen::mainMenu);
    }
    void TearDown() override { gametest::finish(); }

    inline static std::string folder;
};

TEST_F(Menus, MainMenuDrawnFromTheSheetInItsColours) {
    // Left and right end pieces of each button (labels cover the middle).
    struct Button { int x, y, x2; };
    const Button buttons[] = {{64, 64, 224}, {64, 82, 240}, {64, 100, 208}, {64, 118, 160}};
    gametest::pointer(300, 190, false);
    gametest::step();
    for (const Button& b : buttons) {
        EXPECT_EQ(gametest::pixel(b.x, b.y), gametest::tileColour(0, 1));
        EXPECT_EQ(gametest::pixel(b.x2 - 1, b.y + 15), gametest::tileColour(2, 1));
        EXPECT_EQ(gametest::pixel(b.x2, b.y), 6);  // background beside it
    }
    EXPECT_EQ(gametest::pixel(0, 0), 6);
    EXPECT_EQ(dos::machine::videoMode(), 0x13);
    EXPECT_FALSE(dos::machine::mouseCursorShown());
    // The sheet's colour table, in the display's 6 bits.
    const uint8_t* dac = dos::machine::dac();
    for (int k : {0, 6, 50, 255}) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dac[3 * k + c], gametest::sheetColour(k)[c] >> 2) << k;
    }
}

TEST_F(Menus, ButtonsActOnTheirWholeRectangleEdgesIncluded) {
    struct Case { int x, y; Screen after; };
    const Case cases[] = {
        {64, 64, Screen::newGame},   {224, 80, Screen::newGame},  // New game corners
        {64, 82, Screen::quit},      {240, 98, Screen::quit},     // Load game
        {64, 100, Screen::quit},     {208, 116, Screen::quit},    // Options
        {64, 118, Screen::quit},     {160, 134, Screen::quit},    // Quit
        {225, 80, Screen::mainMenu}, {224, 81, Screen::mainMenu}, // beside them
        {63, 90, Screen::mainMenu},  {161, 134, Screen::mainMenu},
        {100, 135, Screen::mainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        gametest::start(folder);
        gametest::clickAway(c.x, c.y, 5);
        EXPECT_EQ(currentScreen, c.after);
        if (c.after == Screen::quit) {
            EXPECT_FALSE(gametest::running());
            EXPECT_EQ(gametest::finish(), 0);
            EXPECT_EQ(dos::machine::videoMode(), 0x03);
            EXPECT_EQ(velmoran::pal, nullptr);
            EXPECT_EQ(velmoran::tileData, nullptr);
            EXPECT_EQ(gameMap, nullptr);
        }
    }
}

}  // namespace
