#include "support/game_soak_screen.h"

#include <cstring>

#include "DOS/headless.h"
#include "VELMORAN/rules.h"

namespace soak {

bool inExitButtons(int driverX, int screenY) {
    const int column = driverX / 2;
    return column >= 64 && column <= 240 && screenY >= 82 && screenY <= 134;
}

Screen screenNow() {
    if (!velmoran::gameMap) return Screen::menu;
    return dos::headless::mouseCursorShown() ? Screen::play : Screen::newGame;
}

bool countersLost() { return velmoran::PLAYER_MONEY < 0 || velmoran::PLAYER_ANGRY > 100; }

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

}  // namespace soak
