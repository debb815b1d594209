// What the window front end asks of the operating system beyond SDL, each
// with its Linux and its Windows way (host.cpp; a Windows GUI program's
// messages in messages_windows.cpp): every platform call of the front end
// but the window's private pixels (private_pixels.cpp) and its wake-up
// (wake.cpp) is here.
// Only DOS/sdl/*.cpp include this header.
#pragma once

namespace dos::sdl::host {

// The program's name before its messages: the executable's file name
// without folders (and without ".exe").
const char* programName();

// From now on the user's requests to end the program (SIGINT and SIGTERM;
// on Windows the console's Ctrl+C and Ctrl+Break) request a quit from the
// machine; a second one ends the program at once. The program's own
// handling is saved, and put back by restoreQuitRequests.
void routeQuitRequests();
void restoreQuitRequests();
// How many requests came since routeQuitRequests.
int quitRequestsReceived();

// Makes sure what the program writes on standard error reaches the user:
// nothing to do where a program always has a standard error. A Windows GUI
// program started without one writes on the console it was started from,
// or else has what it wrote shown in a message box as it exits
// (messages_windows.cpp). Called before the first message; only the first
// call counts.
void keepMessagesShown();
// Writes `text`, which the user asked for (--help, --version), on the
// standard output; a Windows GUI program without one and without a console
// to attach to shows it in a message box.
void writeAnswer(const char* text);

// Runs `action` with the standard error sent nowhere (the audio libraries'
// complaints while a device opens).
void withQuietStderr(void (*action)(void* context), void* context);

// True when the machine has a GPU device an OpenGL renderer would draw
// with; false where that cannot be told without making one.
bool gpuPresent();

// Runs `action` with every signal blocked on the calling thread: a thread
// it starts takes none, and the program's signals go to its own threads.
void withSignalsBlocked(void (*action)(void* context), void* context);

// Calls `child` in the child of every fork from now on (POSIX; nothing on
// Windows). Called once.
void onForkChild(void (*child)());

}  // namespace dos::sdl::host
