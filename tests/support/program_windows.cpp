// runProgram on Windows: CreateProcess with the standard error in a file,
// the standard output in NUL and SDL's dummy drivers in the environment. A
// Windows program is asked to end as its window's close button asks it, with
// WM_CLOSE to its windows, where a POSIX program is sent SIGTERM (SDL's
// dummy driver makes no window: tests/windows/run.sh closes the game's real
// window under Wine instead).
#include "support/program.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "support/support.h"

namespace testsupport {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

// One word of a command line as the C runtime splits it again: in quotes,
// with the backslashes before a quote doubled.
void appendQuoted(std::wstring& line, const std::wstring& word) {
    if (!line.empty()) line += L' ';
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// This process's environment with SDL's drivers set to dummy, as a block
// for CreateProcessW.
std::wstring environmentBlock() {
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        if (text.rfind(L"SDL_VIDEODRIVER=", 0) == 0 || text.rfind(L"SDL_AUDIODRIVER=", 0) == 0) continue;
        block += text;
        block += L'\0';
    }
    FreeEnvironmentStringsW(strings);
    block += L"SDL_VIDEODRIVER=dummy";
    block += L'\0';
    block += L"SDL_AUDIODRIVER=dummy";
    block += L'\0';
    return block;
}

BOOL CALLBACK closeWindowOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == DWORD(processId)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

ProgramRun runProgram(const char* program, const std::string& folder, const ProgramOptions& options) {
    using Clock = std::chrono::steady_clock;
    const std::string errPath = makeTempDir() + "/stderr.txt";
    ProgramRun run{false, -1, 0, {}};

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE err = CreateFileW(wide(errPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE out = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (err == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        return run;
    }

    std::wstring line;
    appendQuoted(line, wide(program));
    for (const std::string& argument : options.arguments) appendQuoted(line, wide(argument));
    std::wstring environment = environmentBlock();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                                        wide(folder).c_str(), &startup, &process);
    CloseHandle(err);
    CloseHandle(out);
    if (!started) return run;
    CloseHandle(process.hThread);

    const Clock::time_point begun = Clock::now();
    bool closed = false;
    while (Clock::now() - begun < options.timeout) {
        if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0) {
            run.ended = true;
            break;
        }
        if (options.terminateAfter && !closed && Clock::now() - begun >= *options.terminateAfter) {
            EnumWindows(closeWindowOf, LPARAM(process.dwProcessId));
            closed = true;
        }
    }
    if (!run.ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    } else {
        DWORD status = 0;
        if (GetExitCodeProcess(process.hProcess, &status)) run.status = int(status);
    }
    CloseHandle(process.hProcess);
    // The standard error is a text stream: each line ends in CR LF, read
    // back as the LF the program wrote.
    const std::vector<unsigned char> text = readFile(errPath);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') run.err += char(text[i]);
    return run;
}

}  // namespace testsupport
