// Telling from outside which screen the running program shows, and where its
// widgets are, for tests that drive run() through the poll callback.
#pragma once

#include <cstdint>

namespace soak {

// Mouse positions as the driver takes them: x in half pixels.
struct Point {
    int x;
    int y;
};

constexpr uint16_t LEFT = 1;
constexpr uint16_t RIGHT = 2;
constexpr uint16_t MIDDLE = 4;

// Inside each widget's rectangle (screen column times 2).
constexpr Point NEW_GAME{200, 70};
constexpr Point QUIT{200, 126};
constexpr Point PLAY{520, 188};
constexpr Point BACK{120, 188};
constexpr Point GENERATE{180, 68};
constexpr Point SETTINGS{180, 104};
constexpr Point TOWNS_BOX{48, 136};

// The main menu's Load game, Options and Quit buttons together, screen
// columns 64 to 240 and rows 82 to 134: a left button down there on the main
// menu ends the program.
bool inExitButtons(int driverX, int screenY);

enum class Screen { menu, newGame, play };

// The main menu holds no map; the new-game screen holds one with the
// driver's own pointer hidden; the play screen and the end screen show it.
// Meaningful at a retrace, where every screen stands in its loop.
Screen screenNow();

// The play screen's loss condition on the counters as they stand.
bool countersLost();

// Factory cells in the held map, and whether every cell holds a code the
// game can produce (0 to 31 from generation, 33 from placement).
struct MapScan {
    uint32_t factories;
    bool codesValid;
};
MapScan scanMap();

}  // namespace soak
