// The SDL2 window front end.
#pragma once

namespace dos::sdl {

// Opens the window titled `title` (960 x 720, resizable, the 320 x 200 frame
// at 4:3), installs the front end, resets the machine and routes SIGINT and
// SIGTERM to a quit request. With no display at all it prints one line on
// stderr and exits with status 1.
void powerOn(const char* title);

// Closes the window and the audio device. Safe to call more than once.
void powerOff();

}  // namespace dos::sdl
