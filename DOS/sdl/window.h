// The window thread (window.cpp): it opens the window, then owns it until it
// closes: takes its events, draws the pictures the program hands over (or
// reads the frame itself for a program that does not), and serves the
// program's requests (exchange.h). Only DOS/sdl/*.cpp include this header.
#pragma once

#include <string>

#include "DOS/sdl.h"

namespace dos::sdl::window {

// The program's thread: starts the window thread and returns once the
// window is shown; false, with the reason in *problem, when no window could
// be opened (the thread has then ended). The picture it first shows is the
// one handed over before.
bool open(const char* title, const WindowOptions& options, const WindowIcon* icon, std::string* problem);
// The program's thread: asks the window thread to close the window and
// waits for it to end. Nothing when it is not running.
void close();
// In the child of a fork: the window thread is the parent's (the child has
// none); forgets it without touching it or SDL.
void forget();

// The window's size for `options` on a display whose usable area (without
// panels and task bars) is `usableWidth` x `usableHeight`: as asked, but no
// larger than that area leaves with room for a title bar, nor smaller than
// the smallest window.
void fitToDisplay(int usableWidth, int usableHeight, int* width, int* height);

}  // namespace dos::sdl::window
