/*
 * Runs a program in a child process on POSIX. The child sends stderr to a file and stdout to
 * /dev/null, enters the folder, sets SDL's dummy drivers and execs. The parent polls every 5 ms
 * until exit, sends at most one SIGTERM, and sends SIGKILL at the timeout, then decodes the wait
 * status and reads back the stderr file.
 */
#include "support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "support/support.h"

namespace testsupport {

ProgramRun runProgram(const char* program, const std::string& folder, const ProgramOptions& options) {
    using Clock = std::chrono::steady_clock;
    // A fresh temporary folder keeps each run's stderr apart from earlier runs.
    const std::string errPath = makeTempDir() + "/stderr.txt";
    // The argument vector is made before fork: the child only calls what is
    // safe in a copy of a threaded process.
    std::vector<std::string> words = {program};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open("/dev/null", O_WRONLY);
        // Status 126 marks a failed setup, and 127 below means execv itself returned.
        if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0 || chdir(folder.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // System libraries' own one-time allocations are not the program's leaks.
        setenv("LSAN_OPTIONS", "suppressions=" VELMORAN_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 0);
        execv(program, argv.data());
        _exit(127);
    }
    ProgramRun run{false, -1, 0, {}};
    // When fork fails, the result shows ended false, status −1 and no stderr.
    if (pid < 0) return run;

    const Clock::time_point started = Clock::now();
    bool terminated = false;
    int raw = 0;
    while (Clock::now() - started < options.timeout) {
        // With WNOHANG, waitpid returns 0 while the child still runs.
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            run.ended = true;
            break;
        }
        if (options.terminateAfter && !terminated && Clock::now() - started >= *options.terminateAfter) {
            kill(pid, SIGTERM);
            terminated = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.ended) {
        // The blocking wait reaps the killed child, so raw then reports how it ended.
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
    // A reaped child either exited or was signalled, so only one of these fills its field.
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    const std::vector<unsigned char> err = readFile(errPath);
    run.err.assign(err.begin(), err.end());
    return run;
}

}  // namespace testsupport
