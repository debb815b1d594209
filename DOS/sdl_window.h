// What the pieces of the SDL2 window front end share: the video side
// (sdl.cpp), the picture's place and scaling in the window (sdl_scale.cpp),
// the input side (sdl_input.cpp) and the speaker (sdl_speaker.cpp).
// Only DOS/sdl*.cpp and the front end's own tests include this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <array>

namespace dos::sdl::window {

// --- picture placement and scaling (sdl_scale.cpp) -------------------------------

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 200;

// The 320 x 200 frame in a window: the largest 4:3 area that fits, centred,
// each frame pixel a block of whole window pixels chosen by nearest
// neighbour; the bands beside or above and below it are black.
struct Picture {
    int windowWidth = 0, windowHeight = 0;  // in pixels
    int x = 0, y = 0;                       // top left of the 4:3 area
    int width = 0, height = 0;              // its size; 0 in a window too small
    // First area column of each frame column, and the width after the last.
    std::array<int32_t, FRAME_WIDTH + 1> columnStart{};
};

Picture fitPicture(int windowWidth, int windowHeight);
// First area row showing frame row `row` (0..200; 200 gives the area's
// height), and first area column showing frame column `column` (0..320).
int firstAreaRow(const Picture& picture, int row);
int firstAreaColumn(const Picture& picture, int column);
// A window pixel in the mouse driver's units: x in half pixels 0..639, y in
// rows 0..199, through the same mapping the picture is drawn with; the bands
// clamp to the nearest edge.
void windowToDriver(const Picture& picture, int windowX, int windowY, int* x, int* y);
// Draws frame row `row`, columns [firstColumn, endColumn), into 32-bit
// pixels whose row 0 is the window's top row, each frame byte through
// `lookup`.
void scaleSpan(const Picture& picture, const uint8_t* frame, const uint32_t* lookup,
               uint8_t* pixels, int pitch, int row, int firstColumn, int endColumn);

// --- video (sdl.cpp) ----------------------------------------------------------

SDL_Window* handle();
// The next present draws the whole window again even if the frame did not
// change (the window was resized, uncovered or switched to full screen).
void invalidate();
void toggleFullScreen();
// The pointer at window point (windowX, windowY) in the driver's units.
void pointerToDriver(int windowX, int windowY, int* x, int* y);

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
