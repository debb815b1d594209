// The input side of the SDL2 window front end (input.cpp): keys into the
// BIOS keyboard buffer, the pointer into the mouse driver, the close button
// into a quit request, taken on the window thread and handed to the
// program's thread (exchange.h). Only DOS/sdl/*.cpp and the front end's own
// tests include this header.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace dos::sdl::input {

// Forgets the buttons held, as the machine's power-on does.
void reset();
// Takes one event for the machine (keys, mouse, quit) or the window (its
// changes of size and visibility).
void handleEvent(const SDL_Event& event);
// PC keyboard meaning of a key press: the character the keyboard layout
// gives (keysym.sym) and the scan code of the key's position
// (keysym.scancode), or false when the key has none (a lone modifier, an
// unmapped key).
bool translateKey(const SDL_Keysym& key, uint8_t* character, uint8_t* scanCode);

}  // namespace dos::sdl::input
