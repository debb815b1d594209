// The end screen: why the game was lost, until ESC leads to the main menu.
#include "DOS/dos.h"
#include "DOS/keys.h"
#include "NURV/NURV.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"

namespace velmoran {

Screen endScreen() {
    while (play.input != dos::KEY_ESC) {
        dos::gotoxy(1, 1);
        dos::cprintf("You lost!\n");
        if (PLAYER_MONEY < 0) dos::cprintf("You're in a bankrupcy!\n");
        // The same bound as the loss test, so a loss by anger names its cause.
        if (PLAYER_ANGRY > 100) dos::cprintf("Your company was destroyed by the villagers that live in the area\n");
        dos::cprintf("Press ESC to return to main menu");
        play.input = static_cast<uint8_t>(dos::getch());
    }
    nurv::setMouseStatus(2);
    return Screen::mainMenu;
}

}  // namespace velmoran
