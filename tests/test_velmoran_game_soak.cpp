// A long run of the whole program under seeded random input: clicks, held
// buttons, drags and keys on every screen, steered so that every screen is
// reached again and again, ending with a click on Quit. Between frames of the
// play screen the counters must agree with the map.
//
// VELMORAN_SOAK_PASSES (default 200000) sets the number of loop passes,
// VELMORAN_SOAK_SEED (default 1) the input sequence. The program's clock is
// held at a value that follows the pass number, so one seed replays the same
// run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/toolkit.h"
#include "support/bmp_file.h"
#include "support/game_driver.h"
#include "support/game_sheet.h"

namespace {

using velmoran::Screen;
using velmoran::currentScreen;

constexpr uint8_t ESC = dos::KEY_ESC;
constexpr uint8_t ARROWS[4] = {dos::SCAN_UP, dos::SCAN_DOWN, dos::SCAN_LEFT, dos::SCAN_RIGHT};

// Mouse positions as the driver takes them: x in half pixels.
struct DriverPoint {
    int x;
    int y;
};

constexpr uint16_t LEFT = 1;
constexpr uint16_t RIGHT = 2;
constexpr uint16_t MIDDLE = 4;

DriverPoint driverPoint(gametest::Point p) { return {2 * p.x, p.y}; }

const DriverPoint QUIT = driverPoint(gametest::QUIT);
const DriverPoint BACK = driverPoint(gametest::BACK);

// The main menu's Load game, Options and Quit buttons together, screen
// columns 64 to 240 and rows 82 to 134: a left button down there on the main
// menu ends the program.
bool inExitButtons(int driverX, int screenY) {
    const int column = driverX / 2;
    return column >= 64 && column <= 240 && screenY >= 82 && screenY <= 134;
}

// Factory cells in the held map, and whether every cell holds a code the
// game can produce (0 to 31 from generation, 33 from placement).
struct MapScan {
    uint32_t factories;
    bool codesValid;
};

MapScan scanMap() {
    MapScan scan{0, true};
    const uint8_t* map = velmoran::gameMap;
    // Eight cells at a time: only words holding a code of 32 or more (a
    // factory, or a code no rule produces) are looked at cell by cell. It
    // runs every frame of long runs, in sanitizer builds too.
    constexpr uint64_t HIGH_BITS = 0xE0E0E0E0E0E0E0E0ull;
    for (int n = 0; n < velmoran::MAP_CELLS; n += 8) {
        uint64_t word;
        std::memcpy(&word, map + n, sizeof word);
        if ((word & HIGH_BITS) == 0) continue;
        for (int k = 0; k < 8; ++k) {
            const uint8_t c = map[n + k];
            if (c == velmoran::CELL_FACTORY)
                ++scan.factories;
            else if (c > 31)
                scan.codesValid = false;
        }
    }
    return scan;
}

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 0);
}

size_t screenIndex(Screen s) { return static_cast<size_t>(s); }

struct Stats {
    uint64_t passes[6] = {};  // by screen
    uint64_t entries[6] = {};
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
    Screen screen = Screen::mainMenu;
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

    // Ends the run as closing the window does.
    void fail(const std::string& what) {
        if (failed) return;
        failed = true;
        std::ostringstream text;
        text << "seed " << seed << ", pass " << pass << ": " << what
             << " (replay: VELMORAN_SOAK_SEED=" << seed << " VELMORAN_SOAK_PASSES=" << target << ")";
        failure = text.str();
        dos::machine::requestQuit();
    }

    uint32_t ticks() const { return static_cast<uint32_t>(seed * 2654435761u + pass / 4); }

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

    // Called at every stop of the running program: a finished picture, or a
    // poll of the end screen waiting for a key.
    void onStop() {
        const uint64_t r = dos::headless::retraces();
        if (r != lastRetraces) {
            lastRetraces = r;
            leavingEnd = false;
            onPass();
            gametest::holdTicks(ticks());
            dos::headless::setMouse(mx, my, buttons);
            return;
        }
        if (currentScreen == Screen::endScreen && !dos::machine::keyWaiting()) feedEndScreen();
    }

    void onPass() {
        ++pass;
        const Screen s = currentScreen;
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
            case Screen::mainMenu: menuInput(); break;
            case Screen::newGame: newGameInput(); break;
            case Screen::play: playInput(); break;
            default: fail("a picture finished on a screen that draws none"); break;
        }
    }

    void checkPlayInvariants() {
        if (dos::machine::videoMode() != 0x13) {
            fail("video mode " + std::to_string(dos::machine::videoMode()) + " on the play screen");
            return;
        }
        const MapScan scan = scanMap();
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
            setPointer(2 * uniform(64, 224), uniform(64, 80), LEFT);
        } else if (roll < 80) {  // a left click anywhere but the buttons that end the program
            setPointer(uniform(0, 639), uniform(0, 199), LEFT);
            if (inExitButtons(mx, my)) buttons = 0;
        } else if (roll < 92) {  // other buttons anywhere, the exit buttons included
            setPointer(uniform(0, 639), uniform(0, 199), chance(0.5) ? RIGHT : MIDDLE);
        } else if (roll < 97) {
            setPointer(uniform(0, 639), uniform(0, 199), 0);
        } else {  // keys the menu does not read; they wait for the play screen
            if (!dos::machine::keyWaiting()) pushMeaninglessKey();
        }
    }

    void newGameInput() {
        // The pass now running has read the pointer set last time; if that
        // clicks Back, the main menu reads the one set now.
        const bool backClicked = (buttons & LEFT) && mx / 2 >= 16 && mx / 2 <= 112 && my >= 180 && my <= 196;
        if (episodeLeft > 0) {  // a held button stays held
            --episodeLeft;
            return;
        }
        const int roll = uniform(0, 99);
        if (roll < 18) {  // Generate, held for a few passes
            setPointer(2 * uniform(16, 176), uniform(60, 76), LEFT);
            episodeLeft = uniform(0, 3);
        } else if (roll < 28) {  // the Towns checkbox, held for a few passes
            setPointer(2 * uniform(16, 32), uniform(128, 144), LEFT);
            episodeLeft = uniform(0, 3);
        } else if (roll < 34) {  // Settings, the minimap, the text beside the checkbox
            const int which = uniform(0, 2);
            if (which == 0) setPointer(2 * uniform(16, 176), uniform(96, 112), LEFT);
            if (which == 1) setPointer(2 * uniform(180, 307), uniform(32, 159), LEFT);
            if (which == 2) setPointer(2 * uniform(33, 90), uniform(128, 144), LEFT);
        } else if (roll < 42) {
            setPointer(uniform(0, 639), uniform(0, 199), LEFT);
        } else if (roll < 50) {
            setPointer(uniform(0, 639), uniform(0, 199), chance(0.5) ? RIGHT : MIDDLE);
        } else if (roll < 70) {
            setPointer(uniform(0, 639), uniform(0, 199), 0);
        } else if (roll < 94) {  // Play
            setPointer(2 * uniform(220, 316), uniform(180, 196), LEFT);
        } else if (roll < 98) {  // Back
            setPointer(2 * uniform(16, 112), uniform(180, 196), LEFT);
        } else {
            if (!dos::machine::keyWaiting()) pushMeaninglessKey();
        }
        if (backClicked && (buttons & LEFT) && inExitButtons(mx, my)) buttons = 0;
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
            setPointer(2 * uniform(0, 256), uniform(0, 192), LEFT);
        } else if (roll < 60) {
            episode = Episode::drag;
            episodeLeft = uniform(2, 30);
            dx = 2 * uniform(-12, 12);
            dy = uniform(-12, 12);
            setPointer(2 * uniform(0, 256), uniform(0, 192), LEFT);
        } else if (roll < 64) {  // on the lines shared by two or four cells
            episode = Episode::gridClick;
            episodeLeft = 1;
            setPointer(2 * 16 * uniform(1, 15), 16 * uniform(1, 11), LEFT);
        } else if (roll < 72) {
            episode = Episode::otherButtons;
            episodeLeft = uniform(1, 10);
            setPointer(uniform(0, 639), uniform(0, 199), static_cast<uint16_t>(uniform(1, 3) << 1) & 6);
        } else if (roll < 80) {  // left button anywhere, the status lines included
            episode = Episode::anywhere;
            episodeLeft = uniform(1, 4);
            setPointer(uniform(0, 639), uniform(0, 199), LEFT);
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
            case Episode::drag: setPointer(mx + dx, my + dy, LEFT); break;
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
                    push(chance(0.5) ? 'Q' : 'q', 16);  // 16: the Q key
                } else if (roll < 850) {
                    pushMeaninglessKey();
                } else if (roll < 960) {  // extended keys without meaning
                    uint8_t scan;
                    do scan = static_cast<uint8_t>(uniform(0, 255));
                    while (scan == dos::SCAN_UP || scan == dos::SCAN_DOWN || scan == dos::SCAN_LEFT || scan == dos::SCAN_RIGHT ||
                           scan == ESC);
                    pushExtended(scan);
                } else if (roll < 970) {
                    pushExtended(ESC);
                    esc27Risk = true;
                } else if (roll < 978) {  // more keys than the buffer holds
                    for (int i = 0; i < 20; ++i) pushExtended(ARROWS[uniform(0, 3)]);
                } else if (roll < 986) {
                    push(ESC, dos::SCAN_ESC);
                    buttons = 0;  // the main menu reads the pointer next
                }
            }
        }
        if ((buttons & LEFT) && inExitButtons(mx, my) &&
            (dos::machine::keyWaiting() || esc27Risk))
            buttons &= static_cast<uint16_t>(~LEFT);
    }

    void feedEndScreen() {
        if (leavingEnd) return;
        if (!lossCounted) {
            lossCounted = true;
            ++stats.endScreens;
        }
        ++stats.endScreenKeys;
        const int roll = finishing ? 0 : uniform(0, 99);
        if (roll < 30) {
            push(ESC, dos::SCAN_ESC);
        } else if (roll < 35) {
            pushExtended(ESC);
        } else if (roll < 50) {
            pushExtended(static_cast<uint8_t>(chance(0.5) ? ARROWS[uniform(0, 3)] : uniform(28, 255)));
            return;
        } else {
            pushMeaninglessKey();
            return;
        }
        // Leaving for the main menu, which reads the pointer next. A press
        // made at the losing frame's stop has not been read yet, and the
        // driver reports it there once: the pointer goes where no button is.
        leavingEnd = true;
        setPointer(2 * gametest::ASIDE.x, gametest::ASIDE.y, 0);
        dos::headless::setMouse(mx, my, 0);
    }

    void finish(Screen s) {
        switch (s) {
            case Screen::mainMenu:
                setPointer(QUIT.x, QUIT.y, LEFT);
                quitClicked = true;
                break;
            case Screen::newGame: setPointer(BACK.x, BACK.y, LEFT); break;
            case Screen::play:
                setPointer(600, 10, 0);
                if (!dos::machine::keyWaiting()) push(ESC, dos::SCAN_ESC);
                break;
            default: break;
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

// Runs the whole program on `sheet` under the soak's input and checks how it
// ended.
void soakRun(const std::vector<uint8_t>& sheet, uint64_t seed, uint64_t passes) {
    SoakDriver driver(seed, passes);
    gametest::holdTicks(driver.ticks());
    const int status = gametest::runWith(gametest::folderWithSheet(sheet), [&driver] { driver.onStop(); });

    const std::string where = "seed " + std::to_string(seed) + ", pass " + std::to_string(driver.pass);
    std::printf("soak: seed %" PRIu64 ", %s\n", seed, driver.summary().c_str());
    if (driver.failed) ADD_FAILURE() << driver.failure;
    EXPECT_EQ(status, 0) << where;
    EXPECT_TRUE(driver.quitClicked) << where << ": the program ended before Quit was clicked";
    EXPECT_GE(driver.pass, passes) << where;
    EXPECT_EQ(dos::machine::videoMode(), 3) << where;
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
    soakRun(gametest::sheetBmp(), envNumber("VELMORAN_SOAK_SEED", 1), envNumber("VELMORAN_SOAK_PASSES", 200000));
}

// A sheet of one tile: every other tile, on every screen, reads as 0.
TEST(GameSoak, ASixteenPixelSheetPlaysEveryScreen) {
    testsupport::BmpShape shape;
    shape.width = 16;
    shape.height = 16;
    soakRun(gametest::patternBmp(shape), envNumber("VELMORAN_SOAK_SEED", 1),
            std::min<uint64_t>(envNumber("VELMORAN_SOAK_PASSES", 200000), 10000));
}

}  // namespace
