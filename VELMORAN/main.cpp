// The program in a window: the emulated PC's front end around run().
#include "DOS/sdl.h"
#include "VELMORAN/game.h"

int main() {
    dos::sdl::powerOn("VELMORAN");
    int status = velmoran::run();
    dos::sdl::powerOff();
    return status;
}
