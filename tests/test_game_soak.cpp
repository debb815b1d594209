// A long run of the whole program under seeded random input: clicks, held
// buttons, drags and keys on every screen, steered so that every screen is
// reached again and again, ending with a click on Quit. Between frames of the
// play screen the counters must agree with the map.
//
// VELMORAN_SOAK_PASSES (default 200000) sets the number of loop passes,
// VELMORAN_SOAK_SEED (default 1) the input sequence. The program's clock is
// pinned to the pass number, so one seed replays the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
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

constexpr uint8_t ESC = 27;
constexpr uint8_t ARROWS[4] = {72, 80, 75, 77};

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 0);
}

int screenIndex(Screen s) { return static_cast<int>(s); }

struct Stats {
    uint64_t passes[3] = {};
    uint64_t entries[3] = {};
    uint64_t endScreens = 0;
    uint64_t endScreenKeys = 0;
    uint64_t keys = 0;
    uint32_t mostFactories = 0;
};

// What the pointer does for a few passes on the play screen.
enum class Episode { idle, click, drag, gridClick, otherButtons, anywhere, scroll };

struct SoakDriver {
    uint64_t seed;
    uint64_t target;
    std::mt19937_64 rng;

    uint64_t pass = 0;
    uint64_t lastRetraces = 0;
    uint64_t pollsSinceInput = 0;
    Screen screen = Screen::menu;
    bool screenKnown = false;

    int mx = 0, my = 0;
    uint16_t buttons = 0;

    Episode episode = Episode::idle;
    int episodeLeft = 0;
    int dx = 0, dy = 0;
    uint8_t scrollKey = 0;

    // An extended key whose second code is 27 was pushed on this play
    // screen: a loss then goes straight to the main menu with the pointer
    // as it stands.
    bool esc27Risk = false;
    bool lossCounted = false;  // this game's loss is counted
    bool leavingEnd = false;
    bool finishing = false;
    uint64_t finishStart = 0;
    bool quitClicked = false;

    bool failed = false;
    std::string failure;
    Stats stats;

    SoakDriver(uint64_t s, uint64_t t) : seed(s), target(t), rng(s) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void fail(const std::string& what) {
        if (failed) return;
        failed = true;
        std::ostringstream text;
        text << "seed " << seed << ", pass " << pass << ": " << what
             << " (replay: VELMORAN_SOAK_SEED=" << seed << " VELMORAN_SOAK_PASSES=" << target << ")";
        failure = text.str();
        dos::headless::requestQuit();
    }

    void setPointer(int x, int y, uint16_t b) {
        mx = std::clamp(x, 0, 639);
        my = std::clamp(y, 0, 199);
        buttons = b;
    }

    void push(uint8_t character, uint8_t scan) {
        dos::headless::pushKey(character, scan);
        ++stats.keys;
    }

    void pushExtended(uint8_t scan) {
        dos::headless::pushExtendedKey(scan);
        ++stats.keys;
    }

    // Called at every input poll and every retrace of the running program.
    void poll() {
        dos::headless::setTicks(static_cast<uint32_t>(seed * 2654435761u + pass / 4));
        const uint64_t r = dos::headless::retraces();
        if (r != lastRetraces) {
            lastRetraces = r;
            pollsSinceInput = 0;
            leavingEnd = false;
            onPass();
            dos::headless::setMouse(mx, my, buttons);
            return;
        }
        if (failed) return;
        if (++pollsSinceInput > 100000) {
            fail("the program polls without drawing a frame or reading a key");
            return;
        }
        // The end screen waits in getch with no retrace: feed it keys.
        if (velmoran::gameMap && dos::headless::mouseCursorShown() && soak::countersLost() &&
            !dos::machine::keyWaiting())
            feedEndScreen();
    }

    void onPass() {
        ++pass;
        const Screen s = soak::screenNow();
        if (!screenKnown || s != screen) {
            ++stats.entries[screenIndex(s)];
            if (s != Screen::play) esc27Risk = false;
            episodeLeft = 0;
            lossCounted = false;
            screen = s;
            screenKnown = true;
        }
        ++stats.passes[screenIndex(s)];
        if (s == Screen::play) checkPlayInvariants();
        if (failed) return;

        if (!finishing && pass >= target) {
            finishing = true;
            finishStart = pass;
        }
        if (finishing) {
            if (pass - finishStart > 5000) fail("Quit was not reached 5000 passes after the last random input");
            finish(s);
            return;
        }
        switch (s) {
            case Screen::menu: menuInput(); break;
            case Screen::newGame: newGameInput(); break;
            case Screen::play: playInput(); break;
        }
    }

    void checkPlayInvariants() {
        if (dos::headless::videoMode() != 0x13) {
            fail("video mode " + std::to_string(dos::headless::videoMode()) + " on the play screen");
            return;
        }
        const soak::MapScan scan = soak::scanMap();
        if (scan.factories != velmoran::PLAYER_FACTORY) {
            fail("PLAYER_FACTORY is " + std::to_string(velmoran::PLAYER_FACTORY) + " but the map holds " +
                 std::to_string(scan.factories) + " factory cells");
        } else if (velmoran::PLAYER_ANGRY < 0) {
            fail("PLAYER_ANGRY is " + std::to_string(velmoran::PLAYER_ANGRY) + " between frames");
        } else if (!scan.codesValid) {
            fail("the map holds a cell code that neither generation nor placement produces");
        }
        stats.mostFactories = std::max(stats.mostFactories, scan.factories);
    }

    // A character key with no meaning anywhere: not ESC, not Q or q.
    void pushMeaninglessKey() {
        uint8_t c;
        do c = static_cast<uint8_t>(uniform(1, 255));
        while (c == ESC || c == 'Q' || c == 'q');
        push(c, static_cast<uint8_t>(uniform(0, 127)));
    }

    void menuInput() {
        const int roll = uniform(0, 99);
        if (roll < 65) {  // New game, anywhere inside the button
            setPointer(2 * uniform(64, 224), uniform(64, 80), soak::LEFT);
        } else if (roll < 80) {  // a left click anywhere but the buttons that end the program
            setPointer(uniform(0, 639), uniform(0, 199), soak::LEFT);
            if (soak::inExitButtons(mx, my)) buttons = 0;
        } else if (roll < 92) {  // other buttons anywhere, the exit buttons included
            setPointer(uniform(0, 639), uniform(0, 199), chance(0.5) ? soak::RIGHT : soak::MIDDLE);
        } else if (roll < 97) {
            setPointer(uniform(0, 639), uniform(0, 199), 0);
        } else {  // keys the menu does not read; they wait for the play screen
            if (!dos::machine::keyWaiting()) pushMeaninglessKey();
        }
    }

    void newGameInput() {
        // The pass now running has read the pointer set last time; if that
        // clicks Back, the main menu reads the one set now.
        const bool backClicked = (buttons & soak::LEFT) && mx / 2 >= 16 && mx / 2 <= 112 && my >= 180 && my <= 196;
        if (episodeLeft > 0) {  // a held button stays held
            --episodeLeft;
            return;
        }
        const int roll = uniform(0, 99);
        if (roll < 18) {  // Generate, held for a few passes
            setPointer(2 * uniform(16, 176), uniform(60, 76), soak::LEFT);
            episodeLeft = uniform(0, 3);
        } else if (roll < 28) {  // the Towns checkbox, held for a few passes
            setPointer(2 * uniform(16, 32), uniform(128, 144), soak::LEFT);
            episodeLeft = uniform(0, 3);
        } else if (roll < 34) {  // Settings, the minimap, the text beside the checkbox
            const int which = uniform(0, 2);
            if (which == 0) setPointer(2 * uniform(16, 176), uniform(96, 112), soak::LEFT);
            if (which == 1) setPointer(2 * uniform(180, 307), uniform(32, 159), soak::LEFT);
            if (which == 2) setPointer(2 * uniform(33, 90), uniform(128, 144), soak::LEFT);
        } else if (roll < 42) {
            setPointer(uniform(0, 639), uniform(0, 199), soak::LEFT);
        } else if (roll < 50) {
            setPointer(uniform(0, 639), uniform(0, 199), chance(0.5) ? soak::RIGHT : soak::MIDDLE);
        } else if (roll < 70) {
            setPointer(uniform(0, 639), uniform(0, 199), 0);
        } else if (roll < 94) {  // Play
            setPointer(2 * uniform(220, 316), uniform(180, 196), soak::LEFT);
        } else if (roll < 98) {  // Back
            setPointer(2 * uniform(16, 112), uniform(180, 196), soak::LEFT);
        } else {
            if (!dos::machine::keyWaiting()) pushMeaninglessKey();
        }
        if (backClicked && (buttons & soak::LEFT) && soak::inExitButtons(mx, my)) buttons = 0;
    }

    void startEpisode() {
        const int roll = uniform(0, 99);
        buttons = 0;
        if (roll < 40) {
            episode = Episode::idle;
            episodeLeft = uniform(1, 12);
            if (chance(0.5)) setPointer(uniform(0, 639), uniform(0, 199), 0);
        } else if (roll < 52) {
            episode = Episode::click;
            episodeLeft = 1;
            setPointer(2 * uniform(0, 256), uniform(0, 192), soak::LEFT);
        } else if (roll < 60) {
            episode = Episode::drag;
            episodeLeft = uniform(2, 30);
            dx = 2 * uniform(-12, 12);
            dy = uniform(-12, 12);
            setPointer(2 * uniform(0, 256), uniform(0, 192), soak::LEFT);
        } else if (roll < 64) {  // on the lines shared by two or four cells
            episode = Episode::gridClick;
            episodeLeft = 1;
            setPointer(2 * 16 * uniform(1, 15), 16 * uniform(1, 11), soak::LEFT);
        } else if (roll < 72) {
            episode = Episode::otherButtons;
            episodeLeft = uniform(1, 10);
            setPointer(uniform(0, 639), uniform(0, 199), static_cast<uint16_t>(uniform(1, 3) << 1) & 6);
        } else if (roll < 80) {  // left button anywhere, the status lines included
            episode = Episode::anywhere;
            episodeLeft = uniform(1, 4);
            setPointer(uniform(0, 639), uniform(0, 199), soak::LEFT);
        } else {  // a run of one arrow, long enough to reach the map's edges
            episode = Episode::scroll;
            episodeLeft = chance(0.3) ? uniform(100, 160) : uniform(1, 20);
            scrollKey = ARROWS[uniform(0, 3)];
            setPointer(uniform(0, 639), uniform(0, 199), 0);
        }
    }

    void playInput() {
        if (episodeLeft <= 0) startEpisode();
        --episodeLeft;
        switch (episode) {
            case Episode::drag: setPointer(mx + dx, my + dy, soak::LEFT); break;
            case Episode::otherButtons:
            case Episode::idle:
                if (chance(0.3)) setPointer(mx + uniform(-20, 20), my + uniform(-10, 10), buttons);
                break;
            default: break;
        }

        if (!dos::machine::keyWaiting()) {
            if (episode == Episode::scroll) {
                pushExtended(scrollKey);
            } else if (chance(0.3)) {
                const int roll = uniform(0, 999);
                if (roll < 350) {
                    pushExtended(ARROWS[uniform(0, 3)]);
                } else if (roll < 600) {
                    push(chance(0.5) ? 'Q' : 'q', 16);
                } else if (roll < 850) {
                    pushMeaninglessKey();
                } else if (roll < 960) {  // extended keys without meaning
                    uint8_t scan;
                    do scan = static_cast<uint8_t>(uniform(0, 255));
                    while (scan == 72 || scan == 80 || scan == 75 || scan == 77 || scan == ESC);
                    pushExtended(scan);
                } else if (roll < 970) {
                    pushExtended(ESC);
                    esc27Risk = true;
                } else if (roll < 978) {  // more keys than the buffer holds
                    for (int i = 0; i < 20; ++i) pushExtended(ARROWS[uniform(0, 3)]);
                } else if (roll < 986) {
                    push(ESC, 1);
                    buttons = 0;  // the main menu reads the pointer next
                }
            }
        }
        if ((buttons & soak::LEFT) && soak::inExitButtons(mx, my) &&
            (dos::machine::keyWaiting() || esc27Risk))
            buttons &= static_cast<uint16_t>(~soak::LEFT);
    }

    void feedEndScreen() {
        if (leavingEnd) return;
        if (!lossCounted) {
            lossCounted = true;
            ++stats.endScreens;
        }
        ++stats.endScreenKeys;
        pollsSinceInput = 0;
        const int roll = finishing ? 0 : uniform(0, 99);
        if (roll < 30) {
            push(ESC, 1);
        } else if (roll < 35) {
            pushExtended(ESC);
        } else if (roll < 50) {
            pushExtended(static_cast<uint8_t>(chance(0.5) ? ARROWS[uniform(0, 3)] : uniform(28, 255)));
            return;
        } else {
            pushMeaninglessKey();
            return;
        }
        // Leaving for the main menu, which reads the pointer next.
        leavingEnd = true;
        setPointer(mx, my, 0);
        dos::headless::setMouse(mx, my, 0);
    }

    void finish(Screen s) {
        switch (s) {
            case Screen::menu:
                setPointer(soak::QUIT.x, soak::QUIT.y, soak::LEFT);
                quitClicked = true;
                break;
            case Screen::newGame: setPointer(soak::BACK.x, soak::BACK.y, soak::LEFT); break;
            case Screen::play:
                setPointer(600, 10, 0);
                if (!dos::machine::keyWaiting()) push(ESC, 1);
                break;
        }
    }

    std::string summary() const {
        char text[512];
        std::snprintf(text, sizeof text,
                      "passes: menu %" PRIu64 ", new game %" PRIu64 ", play %" PRIu64
                      "; entries: menu %" PRIu64 ", new game %" PRIu64 ", play %" PRIu64
                      "; end screens %" PRIu64 " (%" PRIu64 " keys there); keys %" PRIu64
                      "; most factories %u",
                      stats.passes[0], stats.passes[1], stats.passes[2], stats.entries[0], stats.entries[1],
                      stats.entries[2], stats.endScreens, stats.endScreenKeys, stats.keys, stats.mostFactories);
        return text;
    }
};

// Runs the whole program on `sheet` under the driver and checks how it ended.
void soakRun(const std::vector<uint8_t>& sheet, uint64_t seed, uint64_t passes) {
    soak::SheetDir dir(&sheet);
    dos::headless::reset();
    dos::headless::setMouse(0, 0, 0);
    SoakDriver driver(seed, passes);
    dos::headless::onPoll([&driver] { driver.poll(); });
    const int status = velmoran::run();
    dos::headless::onPoll(nullptr);

    const std::string where = "seed " + std::to_string(seed) + ", pass " + std::to_string(driver.pass);
    std::printf("soak: seed %" PRIu64 ", %s\n", seed, driver.summary().c_str());
    if (driver.failed) ADD_FAILURE() << driver.failure;
    EXPECT_EQ(status, 0) << where;
    EXPECT_TRUE(driver.quitClicked) << where << ": the program ended before Quit was clicked";
    EXPECT_GE(driver.pass, passes) << where;
    EXPECT_EQ(dos::headless::videoMode(), 3) << where;
    EXPECT_EQ(velmoran::gameMap, nullptr) << where;
    EXPECT_EQ(velmoran::pal, nullptr) << where;
    EXPECT_EQ(velmoran::tileData, nullptr) << where;

    // The input is steered to visit every screen many times; a run that
    // does not is itself a fault (a screen that cannot be left or reached).
    if (passes >= 5000) {
        const uint64_t visits = passes / 2000;
        EXPECT_GE(driver.stats.entries[screenIndex(Screen::newGame)], visits) << driver.summary();
        EXPECT_GE(driver.stats.entries[screenIndex(Screen::play)], visits) << driver.summary();
        EXPECT_GE(driver.stats.endScreens, visits / 2) << driver.summary();
    }
}

TEST(GameSoak, RandomInputOnEveryScreenKeepsTheCountersTrueAndEndsWithQuit) {
    soakRun(soak::standardSheet(), envNumber("VELMORAN_SOAK_SEED", 1), envNumber("VELMORAN_SOAK_PASSES", 200000));
}

// A sheet of one tile: every other tile, on every screen, reads as 0.
TEST(GameSoak, ASixteenPixelSheetPlaysEveryScreen) {
    soak::BmpShape shape;
    shape.width = 16;
    shape.height = 16;
    soakRun(soak::bmpBytes(shape), envNumber("VELMORAN_SOAK_SEED", 1),
            std::min<uint64_t>(envNumber("VELMORAN_SOAK_PASSES", 200000), 10000));
}

// Found by the run above: the pass of the new-game screen that first reads
// the pointer may already find it on Play. The game must then start on a
// generated map, never on the map block's earlier contents. A game played
// first leaves factories in the freed block for a reused one to show.
TEST(GameSoak, PlayInTheNewGameScreensFirstPassStartsOnAGeneratedMap) {
    const std::vector<uint8_t> sheet = soak::standardSheet();
    soak::SheetDir dir(&sheet);
    dos::headless::reset();
    dos::headless::setMouse(0, 0, 0);

    enum class Step { firstGame, build, leave, secondGame, checked, quit } step = Step::firstGame;
    uint64_t lastRetraces = 0;
    bool lost = false;
    soak::MapScan scan{0, true};
    uint32_t factories = 0;
    dos::headless::onPoll([&] {
        const uint64_t r = dos::headless::retraces();
        if (r == lastRetraces) return;
        lastRetraces = r;
        const Screen s = soak::screenNow();
        switch (step) {
            case Step::firstGame:  // New game, then Play
                if (s == Screen::menu) dos::headless::setMouse(soak::NEW_GAME.x, soak::NEW_GAME.y, soak::LEFT);
                if (s == Screen::newGame) dos::headless::setMouse(soak::PLAY.x, soak::PLAY.y, soak::LEFT);
                if (s == Screen::play) {
                    dos::headless::setMouse(0, 0, 0);
                    step = Step::build;
                }
                break;
            case Step::build:  // two factories wherever the land allows
                if (s == Screen::play && velmoran::PLAYER_FACTORY < 2) {
                    const int cell = static_cast<int>(r % 192);
                    dos::headless::setMouse(2 * (16 * (cell / 12) + 8), 16 * (cell % 12) + 8, soak::LEFT);
                } else {
                    dos::headless::setMouse(600, 10, 0);
                    dos::headless::pushKey(ESC, 1);
                    step = Step::leave;
                }
                break;
            case Step::leave:
                if (s == Screen::menu) {
                    dos::headless::setMouse(soak::NEW_GAME.x, soak::NEW_GAME.y, soak::LEFT);
                    step = Step::secondGame;
                }
                break;
            case Step::secondGame:  // the new-game screen's first pass reads this
                dos::headless::setMouse(soak::PLAY.x, soak::PLAY.y, soak::LEFT);
                if (s == Screen::play) {
                    scan = soak::scanMap();
                    factories = velmoran::PLAYER_FACTORY;
                    lost = soak::countersLost();
                    dos::headless::setMouse(600, 10, 0);
                    dos::headless::pushKey(ESC, 1);
                    step = Step::checked;
                }
                break;
            case Step::checked:
                if (s == Screen::menu) {
                    dos::headless::setMouse(soak::QUIT.x, soak::QUIT.y, soak::LEFT);
                    step = Step::quit;
                }
                break;
            case Step::quit: break;
        }
        if (r > 100000) dos::headless::requestQuit();
    });
    const int status = velmoran::run();
    dos::headless::onPoll(nullptr);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(step, Step::quit) << "the second game did not start";
    EXPECT_TRUE(scan.codesValid) << "the played map holds codes that generation does not produce";
    EXPECT_EQ(scan.factories, factories) << "factory cells in a map no factory was placed on";
    EXPECT_FALSE(lost);
}

}  // namespace
