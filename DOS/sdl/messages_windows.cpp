// Where a Windows program without a console says what it has to say
// (host.h: keepMessagesShown, writeAnswer).
//
// A GUI program started from Explorer or a shortcut has no standard error
// and no standard output: what a program on Linux writes there would be
// lost. Started from a console it has none either, but may attach to the
// console it was started from; started with handles of its own (a pipe, a
// file, a test's runner) it writes there as on Linux, and never shows a box.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "DOS/sdl/host.h"

namespace dos::sdl::host {
namespace {

bool has(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Attaches to the console the program was started from, once; true while
// attached (also when it already has a console of its own).
bool attachedConsole() {
    static const bool attached = GetConsoleWindow() != nullptr || AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    return attached;
}

// Makes descriptor `fd` the standard stream `file` (descriptor `number`),
// unbuffered; `fd` is closed.
bool redirect(FILE* file, int number, int fd) {
    std::fflush(file);
    const bool moved = _dup2(fd, number) == 0;
    _close(fd);
    if (!moved) return false;
    if (_fileno(file) != number) {
        // A program started without this stream has one that names no
        // descriptor, which freopen cannot change (msvcrt): it takes the
        // state of a stream opened on the descriptor, never closed.
        // (UCRT's streams are opaque.)
#ifdef _UCRT
        return false;
#else
        FILE* stream = _fdopen(number, number == 2 ? "wb" : "w");
        if (!stream) return false;
        *file = *stream;
#endif
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    return true;
}

// The standard stream `stream` on the attached console, unless it has a
// handle already.
void onConsole(DWORD stream, FILE* file, int number) {
    if (has(stream) || !attachedConsole()) return;
    const int fd = _open("CONOUT$", _O_WRONLY);
    if (fd >= 0) redirect(file, number, fd);
}

HANDLE keptErrors = INVALID_HANDLE_VALUE;  // the file standard error goes to, when a box shows it

// At exit: everything written on standard error, in a box.
void showKeptErrors() {
    std::fflush(stderr);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(keptErrors, &size) || size.QuadPart <= 0) return;
    std::string text(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, 64 * 1024)), '\0');
    DWORD read = 0;
    SetFilePointer(keptErrors, 0, nullptr, FILE_BEGIN);
    if (!ReadFile(keptErrors, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) || read == 0) return;
    text.resize(read);
    MessageBoxA(nullptr, text.c_str(), programName(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void keepMessagesShown() {
    static bool done = false;
    if (done) return;
    done = true;
    if (has(STD_ERROR_HANDLE)) return;
    onConsole(STD_ERROR_HANDLE, stderr, 2);
    if (attachedConsole()) return;
    // No console to write to: standard error goes to a file that is gone
    // once closed, and what it holds at exit is shown in a box.
    wchar_t folder[MAX_PATH + 1] = L"", path[MAX_PATH + 1] = L"";
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"err", 0, path) == 0) return;
    keptErrors = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (keptErrors == INVALID_HANDLE_VALUE) return;
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), keptErrors, GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(duplicate), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(duplicate);
        return;
    }
    if (redirect(stderr, 2, fd)) std::atexit(showKeptErrors);
}

void writeAnswer(const char* text) {
    onConsole(STD_OUTPUT_HANDLE, stdout, 1);
    if (has(STD_OUTPUT_HANDLE) || attachedConsole()) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    MessageBoxA(nullptr, text, programName(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace dos::sdl::host
