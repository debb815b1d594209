// Key presses of several keyboard layouts, fed to a real window as SDL
// reports them (the layout's character as the keycode, the key's place as
// the scancode), and what getch() gives for each: the character in code
// page 437 (and the scan code of the place, for a key without one), as a
// DOS keyboard driver for that layout gives them. An X server's keymap cannot be changed under
// every test server, so the presses come through SDL's own event queue,
// which the window front end reads exactly as it reads the keyboard's.
//
//   key_probe
//     Prints one line for each press that gives other codes than expected
//     and exits with status 1 after them; 0 when every press gave its codes.
// main is this program's own, not SDL's SDL_main, on every platform.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "DOS/dos.h"
#include "DOS/keys.h"
#include "DOS/sdl.h"

namespace {

struct Press {
    const char* name;
    SDL_Scancode place;
    SDL_Keycode layoutCharacter;
    uint16_t mod;
    int first, second;  // what getch gives; second -1 for a key with a character
};

constexpr Press PRESSES[] = {
    {"French: the key labelled A, at the US Q", SDL_SCANCODE_Q, 'a', KMOD_NONE, 'a', -1},
    {"French: the key labelled Q, at the US A", SDL_SCANCODE_A, 'q', KMOD_NONE, 'q', -1},
    {"French: e acute on the 2", SDL_SCANCODE_2, 0xE9, KMOD_NONE, 0x82, -1},
    {"French: E acute with Shift is no character SDL tells; the capital", SDL_SCANCODE_2, 0xE9, KMOD_LSHIFT, 0x90, -1},
    {"Greek: alpha on the A", SDL_SCANCODE_A, 0x3B1, KMOD_NONE, 0xE0, -1},
    {"Greek: omega with Shift is capital omega", SDL_SCANCODE_V, 0x3C9, KMOD_LSHIFT, 0xEA, -1},
    {"Spanish: n tilde", SDL_SCANCODE_SEMICOLON, 0xF1, KMOD_NONE, 0xA4, -1},
    {"German: sharp s on the minus", SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, 0xE1, -1},
    {"a pound sign on the 3", SDL_SCANCODE_3, 0xA3, KMOD_NONE, 0x9C, -1},
    // No character to give: 0, then the place's scan code, as for a key without one.
    {"Russian: a letter code page 437 does not have", SDL_SCANCODE_Q, 0x439, KMOD_NONE, 0, 16},
    {"an arrow on every layout", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0, dos::SCAN_UP},
    {"Escape on every layout", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, dos::KEY_ESC, -1},
};

void press(const Press& p) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = p.place;
    event.key.keysym.sym = p.layoutCharacter;
    event.key.keysym.mod = p.mod;
    SDL_PushEvent(&event);
}

}  // namespace

int main() {
    dos::sdl::powerOn("key_probe");
    int wrong = 0;
    try {
        for (const Press& p : PRESSES) {
            press(p);
            const int first = dos::getch();
            const int second = first == 0 ? dos::getch() : -1;
            if (first != p.first || second != p.second) {
                std::printf("%s: getch gave %d, %d; expected %d, %d\n", p.name, first, second, p.first, p.second);
                ++wrong;
            }
        }
    } catch (const dos::QuitRequest&) {
        std::printf("the window was closed before every press was read\n");
        wrong = 1;
    }
    dos::sdl::powerOff();
    return wrong == 0 ? 0 : 1;
}
