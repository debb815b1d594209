// A quit request (the window closed, SIGINT, SIGTERM) on each screen ends the
// whole program through its exit path: status 0, the text mode back, every
// block released. Leaks show in the sanitizer build's leak check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/toolkit.h"
#include "support/game_soak_screen.h"
#include "support/game_soak_sheet.h"

namespace {

using soak::Screen;

enum class Target { mainMenu, newGame, newGameHoldingGenerate, play, playWithKeysWaiting, endScreen };

struct Case {
    const char* name;
    Target target;
};

// Drives run() from the poll callback to the target screen, then asks to quit.
struct ShutdownDriver {
    Target target;
    uint64_t lastRetraces = 0;
    uint64_t pollsSinceRetrace = 0;
    int passesOnScreen = 0;
    Screen screen = Screen::menu;
    bool quitRequested = false;
    bool reached = false;
    int cell = 0;  // the view cell clicked next on the way to a loss

    void quit() {
        reached = true;
        quitRequested = true;
        dos::headless::requestQuit();
    }

    void poll() {
        if (quitRequested) return;
        const uint64_t r = dos::headless::retraces();
        if (r == lastRetraces) {
            // The end screen waits for a key in getch, polling with no retrace.
            if (target == Target::endScreen && ++pollsSinceRetrace >= 2 && velmoran::gameMap &&
                dos::headless::mouseCursorShown() && soak::countersLost() && !dos::machine::keyWaiting())
                quit();
            return;
        }
        lastRetraces = r;
        pollsSinceRetrace = 0;
        const Screen s = soak::screenNow();
        passesOnScreen = s == screen ? passesOnScreen + 1 : 0;
        screen = s;
        if (r > 200000) {  // never got there
            quitRequested = true;
            dos::headless::requestQuit();
            return;
        }
        onPass(s);
    }

    void onPass(Screen s) {
        switch (s) {
            case Screen::menu:
                if (target == Target::mainMenu && passesOnScreen >= 2) return quit();
                dos::headless::setMouse(soak::NEW_GAME.x, soak::NEW_GAME.y, soak::LEFT);
                return;
            case Screen::newGame:
                if (target == Target::newGame && passesOnScreen >= 2) return quit();
                if (target == Target::newGameHoldingGenerate) {
                    dos::headless::setMouse(soak::GENERATE.x, soak::GENERATE.y, soak::LEFT);
                    if (passesOnScreen >= 3) quit();
                    return;
                }
                // Play once the map has been generated and shown.
                if (passesOnScreen == 0)
                    dos::headless::setMouse(600, 10, 0);
                else
                    dos::headless::setMouse(soak::PLAY.x, soak::PLAY.y, soak::LEFT);
                return;
            case Screen::play:
                if (target == Target::play && passesOnScreen >= 2) return quit();
                if (target == Target::playWithKeysWaiting) {
                    for (int i = 0; i < 20; ++i) dos::headless::pushExtendedKey(77);
                    if (passesOnScreen >= 2) quit();
                    return;
                }
                // Click one view cell after another until the third factory loses the game.
                dos::headless::setMouse(2 * (16 * (cell / 12) + 8), 16 * (cell % 12) + 8,
                                        passesOnScreen % 2 ? soak::LEFT : 0);
                if (passesOnScreen % 2) cell = (cell + 1) % 192;
                return;
        }
    }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class QuitRequest : public testing::TestWithParam<Case> {};

TEST_P(QuitRequest, EndsTheProgramThroughItsExitPath) {
    const std::vector<uint8_t> sheet = soak::standardSheet();
    soak::SheetDir dir(&sheet);
    dos::headless::reset();
    dos::headless::setMouse(0, 0, 0);
    ShutdownDriver driver{GetParam().target};
    dos::headless::onPoll([&driver] { driver.poll(); });
    testing::internal::CaptureStderr();
    const int status = velmoran::run();
    const std::string err = testing::internal::GetCapturedStderr();
    dos::headless::onPoll(nullptr);

    ASSERT_TRUE(driver.reached) << "the screen was never reached";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(dos::headless::videoMode(), 3);
    EXPECT_EQ(velmoran::gameMap, nullptr);
    EXPECT_EQ(velmoran::pal, nullptr);
    EXPECT_EQ(velmoran::tileData, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, QuitRequest,
    testing::Values(Case{"MainMenu", Target::mainMenu}, Case{"NewGame", Target::newGame},
                    Case{"NewGameHoldingGenerate", Target::newGameHoldingGenerate}, Case{"Play", Target::play},
                    Case{"PlayWithKeysWaiting", Target::playWithKeysWaiting},
                    Case{"EndScreen", Target::endScreen}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
