// The window front end's command line (DOS/sdl.h, takeOptions): reading it,
// and the usage text.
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

// Reads the window's options out of argv[1 .. *argc - 1] into *options and
// leaves the rest there, in order, with argv[*argc] null. Arguments are
// left for a program that takes them and are wrong for one that does not;
// on Request::wrong, *problem says why.
Request readOptions(int* argc, char** argv, bool programTakesArguments, WindowOptions* options,
                    std::string* problem);

// The usage text of `program`, ending in a line end.
std::string usage(const ProgramInfo& program);

}  // namespace dos::sdl
