// The new-game screen: a fresh map, generated again on demand and shown as
// a minimap, then Play or Back.
#include <cstdio>
#include <cstdlib>

#include "NURV/NURV.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/screens.h"

namespace velmoran {

button ngPlay;
button ngBack;
button ngSett;
button ngRand;
button ngCheckHous;
uint8_t redrawMinimap = 0;
void* (*allocateMap)(size_t size) = malloc;

// The widgets and the flag; allocateMap is the test's to set and keeps its value.
void resetNewGameScreen() {
    ngPlay = ngBack = ngSett = ngRand = ngCheckHous = button{};
    redrawMinimap = 0;
}

namespace {

constexpr uint16_t MINIMAP_X = 180;
constexpr uint16_t MINIMAP_Y = 32;
constexpr uint8_t MINIMAP_WATER = 4;
constexpr uint8_t MINIMAP_LAND = 2;

void drawMinimap() {
    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            uint8_t c = gameMap[x + MAP_SIZE * y] == CELL_WATER ? MINIMAP_WATER : MINIMAP_LAND;
            nurv::plotPixel(static_cast<uint16_t>(MINIMAP_X + x), static_cast<uint16_t>(MINIMAP_Y + y), c);
        }
    }
}

}  // namespace

Screen newGameScreen() {
    clear();
    ngPlay = createButton(220, 180, "Play");
    ngBack = createButton(16, 180, "Back");
    ngSett = createButton(16, 96, "Settings");
    ngRand = createButton(16, 60, "Generate");
    ngCheckHous = createCheckbox(16, 128);
    gprints(32, 128, "Towns");

    gameMap = static_cast<uint8_t*>(allocateMap(MAP_CELLS));
    if (gameMap == nullptr) {
        fprintf(stderr, "Cannot allocate map");
        return Screen::failed;
    }
    // rand() is called before the tick count is read; the sum keeps 16 bits.
    uint16_t drawn = static_cast<uint16_t>(rand());
    uint16_t ticks = *nurv::clock;
    srand(static_cast<uint16_t>(drawn + ticks));
    // Generated before the first pass: Play in that pass must not start a
    // game on a block that holds whatever the heap left in it.
    generateMap();
    drawMinimap();
    redrawMinimap = 0;

    for (;;) {
        nurv::getMouseStatus(&m);
        mouseShow();
        if (testBtn(&ngBack) == 1) return Screen::mainMenu;
        if (testBtn(&ngPlay) == 1) return Screen::play;
        if (testBtn(&ngRand) == 1) redrawMinimap = 1;
        bool flipped = testBtn(&ngCheckHous) == 1;
        if (flipped) ngCheckHous.isClicked = ngCheckHous.isClicked ? 0 : 1;
        // The cursor comes off before the box and the minimap are drawn:
        // writing back the square saved under it afterwards would bring the
        // old picture back wherever the cursor covers them.
        mouseRestore();
        if (flipped) updateCheckbox(ngCheckHous.isClicked, ngCheckHous.x1, ngCheckHous.y1);
        if (redrawMinimap == 1) {
            generateMap();
            redrawMinimap = 0;
            drawMinimap();
        }
    }
}

}  // namespace velmoran
