#include "VELMORAN/rules.h"

#include <cstdlib>

namespace velmoran {

uint8_t* gameMap = nullptr;
int32_t PLAYER_MONEY = 0;
int32_t PLAYER_ANGRY = 0;
uint32_t PLAYER_FACTORY = 0;

void resetRules() {
    gameMap = nullptr;
    PLAYER_MONEY = 0;
    PLAYER_ANGRY = 0;
    PLAYER_FACTORY = 0;
}

namespace {

// The counters wrap as 32-bit two's complement. Signed overflow is undefined
// in C++, so the sums are taken in unsigned arithmetic and converted back
// (the conversion is modular since C++20).
int32_t wrapAdd(int32_t a, uint32_t add) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + add);
}

int32_t wrapSub(int32_t a, uint32_t sub) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - sub);
}

}  // namespace

void generateMap() {
    for (int n = 0; n < MAP_CELLS; ++n) {
        uint8_t r = static_cast<uint8_t>(rand() & 3);
        gameMap[n] = r;
        if (r == 0) {
            gameMap[n] = static_cast<uint8_t>(rand() & 15);
        } else if (r == 2) {
            gameMap[n] = static_cast<uint8_t>(16 + (rand() & 15));
        } else {
            gameMap[n] = CELL_WATER;
        }
    }
}

void startPlay() {
    PLAYER_MONEY = STARTING_MONEY;
    PLAYER_FACTORY = 0;
    PLAYER_ANGRY = 0;
}

bool placeFactory(uint16_t n) {
    // Only the map's own cells may be touched, whatever index arrives.
    if (gameMap == nullptr || n >= MAP_CELLS) return false;
    uint8_t c = gameMap[n];
    if (c == CELL_WATER || c == CELL_FACTORY) return false;
    gameMap[n] = CELL_FACTORY;
    PLAYER_FACTORY += 1;
    PLAYER_ANGRY = wrapAdd(PLAYER_ANGRY, PLAYER_FACTORY);
    PLAYER_MONEY = wrapSub(PLAYER_MONEY, FACTORY_COST);
    return true;
}

void qAction() {
    PLAYER_MONEY = wrapAdd(PLAYER_MONEY, 2 * PLAYER_FACTORY);
    PLAYER_MONEY = wrapSub(PLAYER_MONEY, PLAYER_FACTORY);
    PLAYER_MONEY = wrapSub(PLAYER_MONEY, static_cast<uint32_t>(PLAYER_ANGRY));
    PLAYER_ANGRY = wrapSub(PLAYER_ANGRY, 1);
}

bool isLost() {
    return PLAYER_MONEY < 0 || PLAYER_ANGRY > 100;
}

void endFrame() {
    if (PLAYER_ANGRY < 0) PLAYER_ANGRY = 0;
}

}  // namespace velmoran
