// The SDL2 window front end.
#pragma once

namespace dos::sdl {

// Opens the window titled `title` (960 x 720, resizable, the 320 x 200 frame
// at 4:3), installs the front end, resets the machine (mode 03h, default
// palette, empty keyboard buffer, speaker silent) and routes SIGINT and
// SIGTERM to a quit request (dos::QuitRequest, DOS/dos.h). Call it from the
// thread that runs the program: the timer interrupt comes to that thread.
// With no display at all it prints one line on stderr and exits with
// status 1.
void powerOn(const char* title);

// Closes the window and the audio device and stops the timer interrupt;
// input calls then fail as on a machine never powered on. Memory keeps its
// contents. Safe to call more than once.
void powerOff();

}  // namespace dos::sdl
