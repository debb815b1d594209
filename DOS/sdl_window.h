// What the pieces of the SDL2 window front end share: the video side
// (sdl.cpp), the input side (sdl_input.cpp) and the speaker (sdl_speaker.cpp).
// Only DOS/sdl*.cpp include this header.
#pragma once

#include <SDL.h>

namespace dos::sdl::window {

// --- video (sdl.cpp) ----------------------------------------------------------

SDL_Window* handle();
SDL_Renderer* renderer();
// The next present draws the frame again even if it did not change
// (the window was resized, uncovered, switched to full screen, or the
// renderer lost its texture).
void invalidate();
void toggleFullScreen();

// --- input (sdl_input.cpp) ------------------------------------------------------

// Takes one event into the machine: keys, mouse, window changes, quit.
void handleEvent(const SDL_Event& event);
// Takes every pending event.
void pumpEvents();
// PC keyboard meaning of a key press: a character and a scan code, or false
// when the key has none (a lone modifier, an unmapped key).
bool translateKey(const SDL_Keysym& key, uint8_t* character, uint8_t* scanCode);

// --- speaker (sdl_speaker.cpp) --------------------------------------------------

// The machine's speaker changed: retune, start or silence the square wave.
void speakerChanged();
// Closes the audio device, if it was ever opened.
void closeSpeaker();

}  // namespace dos::sdl::window
