// Start-up, loading the tile sheet, handing control from screen to screen,
// and the one exit path.
#include "VELMORAN/game.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "DOS/dos.h"
#include "NURV/FILE/BMP.h"
#include "NURV/NURV.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/screens.h"
#include "VELMORAN/toolkit.h"

namespace velmoran {

nurv::paletteEntry* pal = nullptr;
Screen currentScreen = Screen::mainMenu;

namespace {

uint8_t old = 0;      // the video mode current at start
FILE* fp = nullptr;   // the tile sheet while it is read
int16_t chk = 0;      // the header reader's result

constexpr const char* TILE_SHEET = "DATA/TILE.BMP";
constexpr uint16_t MAX_COLOURS = 256;

// Everything starts as it does when the program is loaded, so the program
// can run more than once in one process: this file's globals here, every
// other file's through its own reset.
void resetState() {
    old = 0;
    fp = nullptr;
    chk = 0;
    pal = nullptr;
    currentScreen = Screen::mainMenu;
    resetRules();
    resetTileSheet();
    resetCursor();
    resetMainMenu();
    resetNewGameScreen();
    resetPlayScreen();
}

// Display, mouse, random generator.
void startUp() {
    old = nurv::setVideo(0x13);
    clear();
    nurv::initMouse(&m);
    nurv::setMouseStatus(2);
    srand(*nurv::clock);
}

// The tile sheet as a stream, or null when it cannot be opened or is not a
// regular file. Opening never waits: a FIFO or a device in its place would
// make fopen wait for a writer while nothing answers the window, so the file
// is opened without blocking and refused unless it is a regular file.
#ifdef _WIN32
// Windows has no FIFOs in its folders, but a folder or a device can stand
// in the sheet's place: the handle is taken without sharing anything away
// from other programs, and kept only when it is a file on a disk.
FILE* openTileSheet() {
    const HANDLE handle = CreateFileA(TILE_SHEET, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) _close(fd);
    return stream;
}
#else
FILE* openTileSheet() {
    const int fd = open(TILE_SHEET, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) close(fd);
    return stream;
}
#endif

// Reads header, colour table and pixels in that order; false after printing
// the failure's message.
bool loadTileSheet() {
    fp = openTileSheet();
    if (fp == nullptr) {
        fprintf(stderr, "Cannot open bitmap");
        return false;
    }
    chk = nurv::readImageBitmapHeader(fp, &b);
    if (chk != 0) {
        fprintf(stderr, "Cannot read bitmap header. ErrorID %i", chk);
        return false;
    }
    pal = nurv::readImageBitmapPalette(fp, &b);
    if (pal == nullptr) {
        fprintf(stderr, "Cannot read bitmap palette. ErrorID %i", chk);
        return false;
    }
    tileData = nurv::readImageBitmapData(fp, &b);
    if (tileData == nullptr) {
        fprintf(stderr, "Cannot read bitmap data");
        return false;
    }
    fclose(fp);
    fp = nullptr;
    // Only the colours the palette array holds: fewer than 256 below 8 bits.
    uint16_t colours = b.paletteEntries < MAX_COLOURS ? b.paletteEntries : MAX_COLOURS;
    nurv::setPalette(pal, colours);
    return true;
}

// Screen after screen until the player leaves or the map cannot be made.
Screen showScreens() {
    Screen next = Screen::mainMenu;
    for (;;) {
        currentScreen = next;
        switch (next) {
        case Screen::mainMenu: next = mainMenu(); break;
        case Screen::newGame: next = newGameScreen(); break;
        case Screen::play: next = playScreen(); break;
        case Screen::endScreen: next = endScreen(); break;
        case Screen::quit:
        case Screen::failed: return next;
        }
    }
}

void exitPath() {
    if (fp != nullptr) {
        fclose(fp);
        fp = nullptr;
    }
    nurv::setVideo(old);
    free(tileData);
    tileData = nullptr;
    free(pal);
    pal = nullptr;
    free(gameMap);
    gameMap = nullptr;
}

}  // namespace

int run() {
    resetState();
    int status = 0;
    try {
        startUp();
        if (!loadTileSheet()) {
            status = 1;
        } else if (showScreens() == Screen::failed) {
            status = 1;
        }
    } catch (const dos::QuitRequest&) {
        // The window was closed or the process told to stop: leave as Quit does.
        status = 0;
    }
    currentScreen = status == 0 ? Screen::quit : Screen::failed;
    exitPath();
    return status;
}

}  // namespace velmoran
