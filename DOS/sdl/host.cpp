// The operating system's part of the window front end (host.h): Linux and
// other POSIX systems, and Windows.
#include "DOS/sdl/host.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "DOS/machine.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#endif

namespace dos::sdl::host {
namespace {

std::atomic<int> quitRequests{0};
static_assert(std::atomic<int>::is_always_lock_free, "counted in a signal handler");

}  // namespace

int quitRequestsReceived() { return quitRequests.load(); }

#ifdef _WIN32

const char* programName() {
    static char name[MAX_PATH] = "";
    if (name[0] == 0) {
        char path[MAX_PATH] = "";
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        const char* start = path;
        for (DWORD i = 0; i < length; ++i)
            if (path[i] == '\\' || path[i] == '/') start = path + i + 1;
        std::snprintf(name, sizeof name, "%s", start);
        const size_t n = std::strlen(name);
        if (n > 4 && _stricmp(name + n - 4, ".exe") == 0) name[n - 4] = 0;
    }
    return name;
}

namespace {

// Runs on a thread the system starts for each event.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    // A second Ctrl+C ends a program that no longer polls for input.
    if (quitRequests.fetch_add(1) > 0 && event != CTRL_CLOSE_EVENT) return FALSE;
    machine::requestQuit();
    // A closed console ends the process when this returns: give the
    // program the time Windows allows to end through its own exit path.
    if (event == CTRL_CLOSE_EVENT) Sleep(4000);
    return TRUE;
}

}  // namespace

void routeQuitRequests() {
    quitRequests.store(0);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void restoreQuitRequests() { SetConsoleCtrlHandler(onConsoleControl, FALSE); }

void withQuietStderr(void (*action)(void*), void* context) {
    std::fflush(stderr);
    const int saved = _dup(2);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (saved >= 0 && nowhere >= 0) _dup2(nowhere, 2);
    if (nowhere >= 0) _close(nowhere);
    action(context);
    std::fflush(stderr);
    if (saved >= 0) {
        _dup2(saved, 2);
        _close(saved);
    }
}

// Whether a Direct3D renderer draws with the GPU or with the CPU (WARP, or
// OpenGL in software under Wine) cannot be told before one is made.
bool gpuPresent() { return false; }

void withSignalsBlocked(void (*action)(void*), void* context) { action(context); }

void onForkChild(void (*)()) {}

#else

const char* programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return getprogname();
#else
    return "program";
#endif
}

namespace {

struct sigaction programsInt {}, programsTerm {};

extern "C" void onQuitSignal(int sig) {
    // A second signal ends a program that no longer polls for input.
    if (quitRequests.fetch_add(1) > 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    machine::requestQuit();
}

}  // namespace

void routeQuitRequests() {
    quitRequests.store(0);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &programsInt);
    sigaction(SIGTERM, &action, &programsTerm);
}

void restoreQuitRequests() {
    sigaction(SIGINT, &programsInt, nullptr);
    sigaction(SIGTERM, &programsTerm, nullptr);
}

void withQuietStderr(void (*action)(void*), void* context) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
    action(context);
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
}

// A device node of a GPU: without one, every OpenGL renderer would draw
// with the CPU, and finding that out would cost a GL context's start-up.
bool gpuPresent() {
#ifdef __linux__
    return access("/dev/dri", F_OK) == 0 || access("/dev/nvidia0", F_OK) == 0;
#else
    return false;
#endif
}

void withSignalsBlocked(void (*action)(void*), void* context) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    action(context);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void onForkChild(void (*child)()) { pthread_atfork(nullptr, nullptr, child); }

void keepMessagesShown() {}

void writeAnswer(const char* text) { std::fputs(text, stdout); }

#endif

}  // namespace dos::sdl::host
