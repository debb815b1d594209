// The program in a window: the emulated PC's front end around run(). The
// window's options (--help, --version, --fullscreen, --window) are taken
// here, before the game starts; the game itself takes no arguments.
#include <cstdlib>

#include "DOS/sdl.h"
#include "VELMORAN/game.h"
#include "velmoran_icon.h"

namespace {

constexpr const char* KEYS =
    "Keys: the arrows scroll the view, Q collects, ESC leaves for the menu,\n"
    "F11 or Alt+Enter switch full screen; a click on land builds a factory.\n";

}  // namespace

int main(int argc, char** argv) {
    dos::sdl::WindowOptions options;
    // VELMORAN_VIDEO: the game's own name for the window's NURV_VIDEO.
    options.drawing = std::getenv("VELMORAN_VIDEO");
    const dos::sdl::ProgramInfo program{"velmoran", VELMORAN_VERSION, nullptr, KEYS};
    const int status = dos::sdl::takeOptions(&argc, argv, program, &options);
    if (status >= 0) return status;
    const dos::sdl::WindowIcon icon{VELMORAN_ICON_SIZE, VELMORAN_ICON};
    dos::sdl::powerOn("VELMORAN", options, &icon);
    const int gameStatus = velmoran::run();
    dos::sdl::powerOff();
    return gameStatus;
}
