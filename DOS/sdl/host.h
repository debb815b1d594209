// What the window front end asks of the operating system beyond SDL, each
// with its Linux and its Windows way (host.cpp): every platform call of the
// front end but the window's private pixels (private_pixels.cpp) is here.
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
