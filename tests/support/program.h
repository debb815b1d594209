// Runs a program of the tree (VELMORAN_PROGRAM, TILESHEET_PROGRAM, ...) in a
// process of its own, as a user would start it from a folder, with SDL's
// dummy video and audio drivers so that no display is needed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    bool ended;       // false: still running when the time allowed ran out, then killed
    int status;       // exit status when it exited, -1 otherwise
    int signal;       // the signal that ended it, 0 when it exited
    std::string err;  // everything it wrote on stderr
};

struct ProgramOptions {
    std::vector<std::string> arguments;
    // SIGTERM this long after the start, when given.
    std::optional<std::chrono::milliseconds> terminateAfter;
    // Killed once this has passed: a generous bound, sanitizer builds are slow.
    std::chrono::seconds timeout{60};
};

// Starts `program` in `folder`, its stdout thrown away, and waits for it.
ProgramRun runProgram(const char* program, const std::string& folder, const ProgramOptions& options = {});

}  // namespace testsupport
