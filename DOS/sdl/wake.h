// How the window thread sleeps until its window has an event or the
// program's thread has something for it, and how the program's thread
// wakes it (wake.cpp). Only DOS/sdl/*.cpp include this header.
#pragma once

#include <SDL.h>

namespace dos::sdl::wake {

// The window thread, once the window is made: gets ready to wait on it.
// False with SDL's error set when it cannot.
bool open(SDL_Window* window);
// The window thread, before the window is destroyed: no wake-up is sent
// from now on, and none is left in SDL's event queue.
void close();

// The window thread: waits up to `milliseconds` (-1: no limit) for the
// window's next event, taken into *event (true), or a wake-up (false).
bool wait(SDL_Event* event, int milliseconds);
// The window thread: true for an event that is a wake-up, taken as one.
bool isWakeUp(const SDL_Event& event);

// The program's thread: wakes the window thread to look at what it was
// given (exchange.h). Every request is set before the call; at most one
// wake-up is pending at a time, so the call is cheap when one is.
void window();

}  // namespace dos::sdl::wake
