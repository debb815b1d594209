// Runs a program of the tree (VELMORAN_PROGRAM, ...) in a process of its
// own, as a user would start it from a folder, with SDL's dummy video and
// audio drivers so that no display is needed.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

struct ProgramRun {
    bool ended;       // false: still running when the time allowed ran out, then killed
    int status;       // exit status when it exited, -1 otherwise
    int signal;       // the signal that ended it, 0 when it exited
    std::string err;  // everything it wrote on stderr
};

// Starts `program` with no arguments in `folder`, its stdout thrown away;
// sends SIGTERM after `terminateAfter` when given; kills it once `timeout`
// has passed (a generous bound: sanitizer builds are slow).
ProgramRun runProgram(const char* program, const std::string& folder,
                      std::optional<std::chrono::milliseconds> terminateAfter = std::nullopt,
                      std::chrono::seconds timeout = std::chrono::seconds(60));

}  // namespace testsupport
