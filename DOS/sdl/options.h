// The window front end's command line, taken before the program starts:
// --help, --version, --fullscreen and --window WIDTHxHEIGHT. The program
// itself takes no arguments.
#pragma once

#include <string>

#include "DOS/sdl.h"

namespace dos::sdl {

enum class Request {
    run,      // open the window with the options read
    help,     // print the usage on stdout, status 0
    version,  // print the name and version, status 0
    wrong,    // print the problem and the usage on stderr, status 2
};

// Reads argv[1..argc-1] into *options; on Request::wrong, *problem says why.
Request readOptions(int argc, const char* const* argv, WindowOptions* options, std::string* problem);

// The usage text for a program called `name`, ending in a line end.
std::string usage(const char* name);

// readOptions and what each request asks for: -1 to go on and run the
// program with *options, otherwise the status to end with after printing
// the help, the version ("NAME VERSION") or the problem and the usage.
int takeOptions(int argc, const char* const* argv, const char* name, const char* version,
                WindowOptions* options);

}  // namespace dos::sdl
