// The SDL2 window front end.
#pragma once

#include <cstdint>

namespace dos::sdl {

// How the window starts: the command line's --window and --fullscreen
// (takeOptions, below).
struct WindowOptions {
    int width = 960;  // the 320 x 200 frame at 4:3, three times
    int height = 720;
    bool fullScreen = false;
    // How the picture is drawn: "surface" (scaled by the CPU into the
    // window's own pixels), "renderer" (a GPU texture), or null to take the
    // environment's NURV_VIDEO, or else the machine's choice.
    const char* drawing = nullptr;
};

// What the command line's --help and --version say about a program.
struct ProgramInfo {
    const char* name;     // in the usage text and before every message
    const char* version;  // --version prints "NAME VERSION"
    // The program's own arguments in the usage line (for instance
    // "PICTURE [SOUND]"), or null for a program that takes none.
    const char* arguments = nullptr;
    // More of --help after the window's options (the program's keys, what
    // its arguments mean): whole lines, each ending in a line end; or null.
    const char* help = nullptr;
};

// Takes the window's options out of the command line, before powerOn:
//   --fullscreen           start in full screen (F11 or Alt+Enter switch)
//   --window WIDTHxHEIGHT  start in a window of this size
//   --help, --version      print the usage or the name and version
// Every program with a window takes them the same way. What is left in
// argv[1 .. *argc - 1] are the program's own arguments, which a program
// whose ProgramInfo names none must not have. Returns -1 to go on and
// power on with *options; otherwise the exit status to end with, after
// printing the help or the version (status 0) or what is wrong with the
// command line and the usage (status 2, on stderr).
int takeOptions(int* argc, char** argv, const ProgramInfo& program, WindowOptions* options);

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
