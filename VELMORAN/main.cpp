// The program in a window: the emulated PC's front end around run(). The
// front end's options (--help, --version, --fullscreen, --window) are taken
// here, before the game starts; the game itself takes no arguments.
#include "DOS/sdl.h"
#include "DOS/sdl/options.h"
#include "VELMORAN/game.h"
#include "velmoran_icon.h"

int main(int argc, char** argv) {
    dos::sdl::WindowOptions options;
    const int status = dos::sdl::takeOptions(argc, argv, "velmoran", VELMORAN_VERSION, &options);
    if (status >= 0) return status;
    const dos::sdl::WindowIcon icon{VELMORAN_ICON_SIZE, VELMORAN_ICON};
    dos::sdl::powerOn("VELMORAN", options, &icon);
    const int gameStatus = velmoran::run();
    dos::sdl::powerOff();
    return gameStatus;
}
