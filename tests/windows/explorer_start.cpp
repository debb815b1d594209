// Starts a program as Explorer or a shortcut does: in a folder, with no
// standard input, output or error. A message box the program shows is read
// (its title and text, a line each) and answered with OK, as a player
// would; then its status.
//
//   explorer_start FOLDER PROGRAM [ARGUMENT...]
//     Prints "box TITLE" and "text LINE" for every line of each box's text,
//     then "status N". Status 0, or 1 when the program did not end within
//     60 s (it is then ended).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    DWORD process;
    HWND box;
};

BOOL CALLBACK findBox(HWND window, LPARAM context) {
    Search& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (owner != search.process || std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
    search.box = window;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: explorer_start FOLDER PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::string line;
    for (int i = 2; i < argc; ++i) line += (i > 2 ? " \"" : "\"") + std::string(argv[i]) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // each of them none
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[2], line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, argv[1], &startup,
                        &process)) {
        std::fprintf(stderr, "explorer_start: cannot start %s (error %lu)\n", argv[2], GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    bool ended = false;
    for (int waited = 0; waited < 60000 && !ended; waited += 50) {
        ended = WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0;
        Search search{process.dwProcessId, nullptr};
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (!search.box) continue;
        char title[256] = "", text[4096] = "";
        GetWindowTextA(search.box, title, sizeof title);
        GetDlgItemTextA(search.box, 0xFFFF, text, sizeof text);  // a message box's text
        std::printf("box %s\n", title);
        std::string rest = text;
        size_t end = 0;
        while (!rest.empty()) {
            end = rest.find('\n');
            std::string piece = rest.substr(0, end);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            std::printf("text %s\n", piece.c_str());
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
        }
        std::fflush(stdout);
        SendMessageA(search.box, WM_COMMAND, IDOK, 0);
    }
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        std::printf("still running after 60 s\n");
        return 1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    std::printf("status %lu\n", status);
    return 0;
}
