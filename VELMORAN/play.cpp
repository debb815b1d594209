// The play screen: the scrolling view of the map, placing factories, the
// keyboard, and the loss test that leads to the end screen.
#include "DOS/dos.h"
#include "DOS/keys.h"
#include "NURV/NURV.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"

namespace velmoran {

playState play;
button tilet;

void resetPlayScreen() {
    play = playState{};
    tilet = button{};
}

namespace {

void drawCell(uint16_t x, uint16_t y, uint8_t c) {
    if (c == CELL_FACTORY) {
        plotTile16(x, y, 0, 9);
    } else if (c < 16) {
        plotTile16(x, y, c, 7);
    } else if (c < 32) {
        plotTile16(x, y, c, 8);  // the blit keeps the column modulo 16
    }
}

void cellPass() {
    for (int i = 0; i < VIEW_COLUMNS; ++i) {
        for (int j = 0; j < VIEW_ROWS; ++j) {
            uint16_t n = static_cast<uint16_t>((i + play.curX) + MAP_SIZE * (j + play.curY));
            uint8_t c = gameMap[n];
            uint16_t x = static_cast<uint16_t>(16 * i);
            uint16_t y = static_cast<uint16_t>(16 * j);
            if (c != CELL_WATER && play.draw == 1) {
                drawCell(x, y, c);
            } else if (c == CELL_WATER) {
                plotTile16(x, y, play.waterTimer, 0);
            }
            // Neighbouring cells share their edge lines.
            tilet.x1 = x;
            tilet.y1 = y;
            tilet.x2 = static_cast<uint16_t>(x + 16);
            tilet.y2 = static_cast<uint16_t>(y + 16);
            if (testBtn(&tilet) == 1 && c != CELL_FACTORY && c != CELL_WATER) {
                if (placeFactory(n)) plotTile16(x, y, 0, 9);
            }
        }
    }
}

// The origin stays inside the map, so every view cell is a map cell; an
// arrow at the edge moves nothing.
void scroll(int scanCode) {
    switch (scanCode) {
    case dos::SCAN_UP:
        if (play.curY > 0) --play.curY;
        break;
    case dos::SCAN_DOWN:
        if (play.curY < MAX_CUR_Y) ++play.curY;
        break;
    case dos::SCAN_LEFT:
        if (play.curX > 0) --play.curX;
        break;
    case dos::SCAN_RIGHT:
        if (play.curX < MAX_CUR_X) ++play.curX;
        break;
    default:
        return;
    }
    play.draw = 1;
}

}  // namespace

Screen playScreen() {
    clear();
    play.draw = 1;
    play.input = 0;
    play.curX = 0;
    play.curY = 0;
    play.waterTimer = 0;
    nurv::setMouseStatus(1);
    startPlay();

    for (;;) {
        cellPass();
        play.draw = 0;
        nurv::getMouseStatus(&m);
        mouseShow();
        printStatus();

        if (dos::kbhit()) {
            int key = dos::getch();
            play.input = static_cast<uint8_t>(key);
            if (key == dos::KEY_EXTENDED) {
                key = dos::getch();
                play.input = static_cast<uint8_t>(key);
                scroll(key);
            } else if (key == dos::KEY_ESC) {
                nurv::setMouseStatus(2);
                return Screen::mainMenu;
            } else if (key == 'Q' || key == 'q') {
                qAction();
            }
        }

        if (isLost()) return Screen::endScreen;
        if (++play.waterTimer > 16) play.waterTimer = 0;
        mouseRestore();
        endFrame();
    }
}

}  // namespace velmoran
