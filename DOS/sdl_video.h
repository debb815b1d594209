// The video side of the SDL2 window front end as its other pieces see it:
// the window (sdl.cpp) and the frame scaled into its pixels (sdl_scale.cpp).
// Only DOS/sdl*.cpp and the front end's own tests include this header.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "DOS/display_geometry.h"

namespace dos::sdl::video {

SDL_Window* handle();
// The next present draws the whole window again even if the frame did not
// change (the window was resized, uncovered or switched to full screen).
void invalidate();
void toggleFullScreen();
// The pointer at window point (windowX, windowY) in the driver's units.
void pointerToDriver(int windowX, int windowY, int* x, int* y);

// Draws frame row `row`, columns [firstColumn, endColumn), into 32-bit
// pixels whose row 0 is the window's top row, each frame byte through
// `lookup`.
void scaleSpan(const display::FramePlacement& placement, const uint8_t* frame, const uint32_t* lookup,
               uint8_t* pixels, int pitch, int row, int firstColumn, int endColumn);

}  // namespace dos::sdl::video
