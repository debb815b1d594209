// The yardstick of bench_latency: the least an SDL program does to show
// input. A 960 x 720 window whose surface is the window's own pixels in
// shared memory (as the game's surface path has it); each key press, button
// press or release and pointer motion changes the colour of a square in its
// middle.
//
// Usage: bench_latency_trivial event|paced
//   event: draws as soon as an event comes (SDL_WaitEvent)
//   paced: looks at its events and draws 70 times a second, sleeping to
//          each deadline in between, as a game paced by the display does
// Ends at SDL_QUIT (SIGTERM brings one).
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int SIZE = 96;  // the square's side, in window pixels
constexpr Uint32 COLOURS[] = {0xFF2040, 0x20FF40, 0x4020FF, 0xFFFF20};

// True when `event` is input the square answers.
bool isInput(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
           event.type == SDL_MOUSEMOTION;
}

void draw(SDL_Window* window, int colour) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    const SDL_Rect square{(surface->w - SIZE) / 2, (surface->h - SIZE) / 2, SIZE, SIZE};
    const Uint32 rgb = COLOURS[colour % 4];
    SDL_FillRect(surface, &square, SDL_MapRGB(surface->format, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
    SDL_UpdateWindowSurfaceRects(window, &square, 1);
}

}  // namespace

int main(int argc, char** argv) {
    const bool paced = argc == 2 && std::strcmp(argv[1], "paced") == 0;
    if (argc != 2 || (!paced && std::strcmp(argv[1], "event") != 0)) {
        std::fprintf(stderr, "usage: %s event|paced\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "latency_trivial: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(paced ? "latency_trivial_paced" : "latency_trivial_event",
                                          SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 720, 0);
    if (!window) {
        std::fprintf(stderr, "latency_trivial: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int colour = 0;
    draw(window, colour);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        SDL_Event event;
        bool changed = false;
        if (!paced) {
            if (!SDL_WaitEvent(&event)) break;
            do {
                if (event.type == SDL_QUIT) running = false;
                changed = changed || isInput(event);
            } while (SDL_PollEvent(&event));
        } else {
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) running = false;
                changed = changed || isInput(event);
            }
        }
        if (changed) draw(window, ++colour);
        if (paced) {
            next += frequency / 70;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            if (now > next + frequency / 70) next = now;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
