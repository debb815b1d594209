// The real program in a process of its own (SDL's dummy drivers, no
// display): what it writes on stderr and the status it ends with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/game_sheet.h"
#include "support/support.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Outcome {
    int status;         // exit status, or -signal
    std::string error;  // all of stderr
};

// Starts the program in `folder`; `terminateAfterMs` >= 0 sends SIGTERM then.
Outcome runProgram(const std::string& folder, int terminateAfterMs = -1) {
    // stderr goes to a file in the folder, read after the child ends.
    std::string errPath = folder + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failure before exec exits 120 and a failed exec 121, unlike the 1 and 0 the tests
        // expect.
        if (fd < 0 || dup2(fd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(120);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(VELMORAN_PROGRAM, VELMORAN_PROGRAM, static_cast<char*>(nullptr));
        _exit(121);
    }
    // A negative delay lets the program end alone; otherwise SIGTERM follows the delay.
    if (terminateAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(terminateAfterMs));
        kill(pid, SIGTERM);
    }
    int wstatus = 0;
    // Blocks with no time bound: a program that never ends hangs the test.
    waitpid(pid, &wstatus, 0);
    Bytes err = testsupport::readFile(errPath);
    // A program killed by SIGTERM reads -15, so the 0 expected below means it handled the signal.
    int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    return {status, std::string(err.begin(), err.end())};
}

TEST(Program, LoadingFailuresPrintExactlyTheirMessageAndEndWithStatus1) {
    const Bytes sheet = gametest::sheetBmp();
    // Each variant changes one byte of a good sheet: byte 1 is the signature's second byte, byte
    // 14 starts the BMP header size field, byte 28 the bits-per-pixel field.
    Bytes badSignature = sheet;
    badSignature[1] = 'X';
    Bytes badHeader = sheet;
    badHeader[14] = 20;
    Bytes noPalette = sheet;
    noPalette[28] = 24;
    Bytes cut = sheet;
    // One byte short of the last pixel.
    cut.resize(sheet.size() - 1);
    struct Case { const char* name; const Bytes* file; const char* message; };
    const Case cases[] = {
        {"no file", nullptr, "Cannot open bitmap"},
        {"signature", &badSignature, "Cannot read bitmap header. ErrorID -1"},
        {"header size", &badHeader, "Cannot read bitmap header. ErrorID -2"},
        {"24 bits", &noPalette, "Cannot read bitmap palette. ErrorID 0"},
        {"pixels cut short", &cut, "Cannot read bitmap data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "no file" an empty temporary folder.
        std::string folder = c.file ? gametest::folderWithSheet(*c.file) : gametest::tempFolder();
        Outcome out = runProgram(folder);
        EXPECT_EQ(out.error, c.message);
        EXPECT_EQ(out.status, 1);
    }
}

TEST(Program, TerminatedWhileRunningEndsWithStatus0AndASilentStderr) {
    std::string folder = gametest::folderWithSheet(gametest::sheetBmp());
    Outcome out = runProgram(folder, 2500);  // time to install its signal handlers
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.error, "");
}

}  // namespace
