// The screen toolkit: tile blits, the tile font, buttons and checkboxes,
// and the software mouse cursor. Everything is drawn from the tile sheet
// (tileData, b) and hit-tested against the mouse record m.
#pragma once

#include <cstdint>

#include "NURV/FILE/BMP.h"
#include "NURV/NURV.h"
#include "VELMORAN/tile_blit.h"

namespace velmoran {

// The loaded tile sheet: its pixels (b.wide bytes a row, top row first) and
// its header. A sheet smaller than 256 x 160 reads 0 outside its pixels.
extern uint8_t* tileData;
extern nurv::bmpHeader b;
void resetTileSheet();  // no sheet, an empty header, as at program load

// The pointer state all screens read; refreshed by getMouseStatus.
extern nurv::mouse m;

// The cursor's save-under square: mpix[column offset][row offset].
extern uint16_t mpix[16][16];
void resetCursor();  // m and mpix all 0, as at program load

// --- tile blits and screen clear (column and row taken modulo 16) -----------
// Tile (x2, y2) of the sheet with its top-left pixel at (x, y): every pixel
// (plotTile16), the sheet's non-zero pixels (plotTile16Trans), or 0 where
// the sheet's pixel is not 0 (plotTile16Text). Inline, so that a loop of
// blits needs no call for a tile that lies whole in the sheet and the frame.
inline void plotTile16(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blits::blit<blits::Copy>({tileData, b.wide, b.tall}, x, y, x2, y2);
}
inline void plotTile16Trans(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blits::blit<blits::SeeThrough>({tileData, b.wide, b.tall}, x, y, x2, y2);
}
inline void plotTile16Text(uint16_t x, uint16_t y, uint8_t x2, uint8_t y2) {
    blits::blit<blits::Stencil>({tileData, b.wide, b.tall}, x, y, x2, y2);
}
void clear();

// --- tile font -------------------------------------------------------------
void gprint(uint16_t x, uint16_t y, int16_t c);
void gprints(uint16_t x, uint16_t y, const char* s);

// --- buttons and checkboxes ----------------------------------------------------
struct button {
    uint8_t isClicked : 1;
    uint16_t x1;
    uint16_t y1;
    uint16_t x2;
    uint16_t y2;
};

button createButton(uint16_t x, uint16_t y, const char* s);
button createIconButton(uint16_t x, uint16_t y, uint8_t s);
button createCheckbox(uint16_t x, uint16_t y);
void updateCheckbox(uint8_t i, uint16_t x, uint16_t y);

// 1 while the left button is down with the pointer inside the widget's
// rectangle, edges included; 0 otherwise. Inline: the play view tests each
// of its 192 cells every frame.
inline int8_t testBtn(const button* widget) {
    // The driver counts half pixels.
    const uint16_t px = static_cast<uint16_t>(m.x / 2);
    const uint16_t py = static_cast<uint16_t>(m.y);
    if (px < widget->x1 || px > widget->x2) return 0;
    if (py < widget->y1 || py > widget->y2) return 0;
    return m.buttonLeft ? 1 : 0;
}

// --- software cursor -------------------------------------------------------------
void mouseShow();     // saves the square under the pointer, draws the cursor, retrace()
void mouseRestore();  // writes the saved square back

}  // namespace velmoran
