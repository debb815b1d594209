// The world map, the player's counters and the rules that change them.
#pragma once

#include <cstdint>

namespace velmoran {

constexpr int MAP_SIZE = 128;                       // cells per side
constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;      // 16384
constexpr uint8_t CELL_WATER = 1;
constexpr uint8_t CELL_FACTORY = 33;

// 128 x 128 cells, cell (x, y) at x + 128 * y; null while no map is held.
extern uint8_t* gameMap;

extern int32_t PLAYER_MONEY;
extern int32_t PLAYER_ANGRY;
extern uint32_t PLAYER_FACTORY;

constexpr int32_t STARTING_MONEY = 100000;  // what startPlay gives the company
constexpr int32_t FACTORY_COST = 50000;     // what each placeFactory takes from it

// The map reference and the counters as at program load (the map itself is
// the exit path's to release).
void resetRules();

void generateMap();
void startPlay();
bool placeFactory(uint16_t n);
void qAction();
bool isLost();
void endFrame();

}  // namespace velmoran
