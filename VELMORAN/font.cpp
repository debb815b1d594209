// The tile font: glyphs of codes 48 to 127 stencilled in palette index 0.
#include <cstdint>
#include <cstring>

#include "VELMORAN/toolkit.h"

namespace velmoran {

void gprint(uint16_t x, uint16_t y, int16_t c) {
    if (c == 48) {
        plotTile16Text(x, y, 15, 1);
    } else if (c >= 49 && c <= 64) {
        plotTile16Text(x, y, static_cast<uint8_t>(c - 49), 2);
    } else if (c >= 65 && c <= 80) {
        plotTile16Text(x, y, static_cast<uint8_t>(c - 65), 3);
    } else if (c >= 81 && c <= 96) {
        plotTile16Text(x, y, static_cast<uint8_t>(c - 81), 4);
    } else if (c >= 97 && c <= 112) {
        plotTile16Text(x, y, static_cast<uint8_t>(c - 97), 5);
    } else if (c >= 113) {
        // Codes past 127 stay in row 6 and wrap round its columns.
        plotTile16Text(x, y, static_cast<uint8_t>(c - 113), 6);
    }
}

void gprints(uint16_t x, uint16_t y, const char* s) {
    const size_t len = std::strlen(s);
    for (size_t k = 0; k < len; k++) {
        // String bytes are signed: 128 to 255 arrive as negative codes.
        const int16_t c = static_cast<int8_t>(s[k]);
        gprint(static_cast<uint16_t>(x + 16 * k), y, c);
    }
}

}  // namespace velmoran
