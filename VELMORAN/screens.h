// The screens of the program and the state they share. run() enters one
// screen at a time; each screen runs its passes until it names the next one,
// so going back and forth between screens never nests calls.
#pragma once

#include <cstdint>

#include "VELMORAN/toolkit.h"

namespace velmoran {

enum class Screen : uint8_t {
    mainMenu,
    newGame,
    play,
    endScreen,
    quit,    // the player left: exit status 0
    failed,  // the map could not be allocated: exit status 1
};

// The play screen's values, set afresh each time it is entered; the end
// screen goes on reading and writing `input`.
struct playState {
    int8_t curX;         // map column shown in the view's left column
    int8_t curY;         // map row shown in the view's top row
    uint8_t draw;        // 1: the next cell pass draws every cell
    uint8_t waterTimer;  // water animation step, 0 to 16
    uint8_t input;       // the key code read last
};
extern playState play;

// The view: 16 x 12 cells; its origin stays inside the map.
constexpr int VIEW_COLUMNS = 16;
constexpr int VIEW_ROWS = 12;
constexpr int8_t MAX_CUR_X = 128 - VIEW_COLUMNS;  // 112
constexpr int8_t MAX_CUR_Y = 128 - VIEW_ROWS;     // 116

extern button newgBtn, loadBtn, optiBtn, quitBtn;
extern button ngPlay, ngBack, ngSett, ngRand, ngCheckHous;
extern button tilet;
extern uint8_t redrawMinimap;

// Each enters its screen, runs its passes and returns the screen that
// follows. They throw dos::QuitRequest when the machine is told to quit.
Screen mainMenu();
Screen newGameScreen();
Screen playScreen();
Screen endScreen();

// The three status lines beside the play view.
void printStatus();

// Each screen's globals as at program load.
void resetMainMenu();
void resetNewGameScreen();
void resetPlayScreen();

}  // namespace velmoran
