// The SDL2 window front end.
//
// Threads. powerOn starts a thread of the front end's own, the window
// thread, which opens the window and owns it until powerOff: it takes the
// window's events and makes every SDL call of the front end, drawing
// included. The program runs on the thread that called powerOn, its
// program's thread, which alone calls into the machine: retrace() hands the
// frame and the DAC over to the window thread (a copy, when they changed)
// and waits for the display's next refresh, or less when input comes
// (ARCHITECTURE.md gives the rule: never more than one return a refresh);
// getch() and delay() hand the picture over and wait; input is put into the
// machine at the program's polls. A program that never calls retrace() has
// its frame shown all the same, at the display's rate: its polls hand it
// over, and when it neither polls nor presents (it reads the clock or only
// computes), the window thread reads the frame and the DAC itself, as a
// VGA's scan-out reads video memory, a quarter second after its last
// present or wait and then once a refresh. The window is drawn again after
// a resize or an uncover whatever the program is doing.
//
// A program that uses SDL itself may have started SDL's subsystems before
// powerOn; they stay as they were after powerOff, which quits only what
// powerOn started, and puts back the hints it set. While the machine is
// on, SDL's event queue and the window are the window thread's: the program
// must not take SDL's events or use SDL's video.
//
// The window's pixels. On X11 the window surface is shared memory that the
// X server reads; SDL makes it readable and writable by every local user
// (mode 0777), so the front end narrows that one segment to its owner's
// reading and writing as soon as SDL has made it. The X server attaches it
// before that, with its own user's rights, so a server run by another user
// still takes the pixels through shared memory. The program's own segments
// keep the modes it asks for.
//
// Ending. SIGINT and SIGTERM (on Windows the console's Ctrl+C and
// Ctrl+Break) and the window's close button request a quit (DOS/dos.h): the
// program ends through its own exit path; a second signal ends a program
// that no longer polls at once. powerOn saves the program's own SIGINT and
// SIGTERM actions and powerOff puts them back. A program that ends without
// powerOff (exit() on an error path, a return from main) ends with the
// status it gives: the window thread is stopped at exit.
//
// fork(). A child forked while the window is up has no window thread and
// shares the parent's window and its connection to the display, which it
// must leave alone: it may compute, read the clock (which runs on in the
// child), use memory and ports, exec another program, and end with exit()
// or powerOff(), neither of which touches the parent's window; it must not
// power on again (SDL's state in it is the parent's). Nothing of it reaches
// the window: retrace() only keeps the pace, kbhit() finds no key, getch()
// waits for a quit request (a signal), the speaker is silent.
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
//   --window WIDTHxHEIGHT  start in a window of this size (within the
//                          display's usable area)
//   --help, --version      print the usage or the name and version
// Every program with a window takes them the same way. What is left in
// argv[1 .. *argc - 1] are the program's own arguments, which a program
// whose ProgramInfo names none must not have. Returns -1 to go on and
// power on with *options; otherwise the exit status to end with, after
// printing the help or the version (status 0) or what is wrong with the
// command line and the usage (status 2, on stderr).
//
// A Windows program without a console (a GUI program) that was started
// without a standard error or output (from Explorer or a shortcut) writes
// on the console it was started from, if any; else the help and the version
// come in a message box, and what it writes on stderr until it ends (these
// messages, powerOn's, the program's own) in a box as it exits. Started with
// a standard error of its own, it writes there only. takeOptions and powerOn
// set this up, whichever comes first.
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
// as `options` say but no larger than the usable area of the display it
// opens on, title bar included; with `icon` when given), installs the front
// end, resets the machine (mode 03h, default palette, empty keyboard buffer,
// speaker silent) and routes SIGINT and SIGTERM to a quit request
// (dos::QuitRequest, DOS/dos.h). Call it from the thread that runs the
// program (see Threads, above). With no display at all it prints one line on
// stderr and exits with status 1.
void powerOn(const char* title, const WindowOptions& options = {}, const WindowIcon* icon = nullptr);

// Closes the window and the audio device, ends the window thread, stops
// the machine's interrupts and puts back what powerOn changed of the
// program's (SDL's subsystems and hints, the SIGINT and SIGTERM actions);
// input calls then fail as on a machine never powered on. Memory keeps its
// contents. Safe to call more than once.
void powerOff();

}  // namespace dos::sdl
