// The yardstick of bench_startup: the least an SDL program does to show a
// picture. A centred, resizable 960 x 720 window, its surface filled with
// one colour and presented, then nothing until SDL_QUIT (SIGTERM brings
// one). bench_startup looks for this colour on the screen.
//
// Usage: bench_startup_trivial [--shared-memory-surface]
// By default SDL may back the window surface with an OpenGL texture (on a
// machine without a GPU, Mesa's llvmpipe, loaded at start-up). With the
// option, SDL_HINT_FRAMEBUFFER_ACCELERATION is "0" and the surface is the
// window's own pixels in shared memory, as the game's window front end
// sets it.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "startup_trivial.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--shared-memory-surface") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--shared-memory-surface]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "startup_trivial: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("startup_trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 720, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "startup_trivial: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, startup_trivial::fillRed, startup_trivial::fillGreen,
                            startup_trivial::fillBlue));
    SDL_UpdateWindowSurface(window);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
