// The SDL2 window front end.
#pragma once

#include <cstdint>

namespace dos::sdl {

// How the window starts: the command line's --window and --fullscreen
// (DOS/sdl/options.h).
struct WindowOptions {
    int width = 960;  // the 320 x 200 frame at 4:3, three times
    int height = 720;
    bool fullScreen = false;
};

// The smallest window: the frame at 4:3 once.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 240;

// A picture for the window's icon: size x size pixels, row by row, each
// 0xAARRGGBB.
struct WindowIcon {
    int size;
    const uint32_t* argb;
};

// Opens the window titled `title` (resizable, the 320 x 200 frame at 4:3,
// as `options` say, with `icon` when given), installs the front end, resets
// the machine (mode 03h, default palette, empty keyboard buffer, speaker
// silent) and routes SIGINT and SIGTERM to a quit request (dos::QuitRequest,
// DOS/dos.h). Call it from the thread that runs the program: the timer
// interrupt comes to that thread. With no display at all it prints one line
// on stderr and exits with status 1.
void powerOn(const char* title, const WindowOptions& options = {}, const WindowIcon* icon = nullptr);

// Closes the window and the audio device and stops the timer interrupt;
// input calls then fail as on a machine never powered on. Memory keeps its
// contents. Safe to call more than once.
void powerOff();

}  // namespace dos::sdl
