// The main menu: New game, or leave the program.
#include <cstdlib>

#include "NURV/NURV.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"

namespace velmoran {

button newgBtn;
button loadBtn;
button optiBtn;
button quitBtn;

void resetMainMenu() {
    newgBtn = loadBtn = optiBtn = quitBtn = button{};
}

Screen mainMenu() {
    // No map is held while the menu is shown.
    if (gameMap != nullptr) {
        free(gameMap);
        gameMap = nullptr;
    }
    clear();
    newgBtn = createButton(64, 64, "New game");
    loadBtn = createButton(64, 82, "Load game");
    optiBtn = createButton(64, 100, "Options");
    quitBtn = createButton(64, 118, "Quit");

    for (;;) {
        nurv::getMouseStatus(&m);
        mouseShow();
        if (testBtn(&newgBtn) == 1) return Screen::newGame;
        // There is no saved game and no options screen: both leave as Quit does.
        if (testBtn(&loadBtn) == 1) return Screen::quit;
        if (testBtn(&optiBtn) == 1) return Screen::quit;
        if (testBtn(&quitBtn) == 1) return Screen::quit;
        mouseRestore();
    }
}

}  // namespace velmoran
