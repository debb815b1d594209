// run(): start-up, loading the tile sheet (every sheet refused, a FIFO or a
// folder in its place, and the odd ones accepted), the palette, a map that cannot be allocated, running again
// in one process, and the one exit path from every screen.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "DOS/headless.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/seams.h"
#include "VELMORAN/toolkit.h"
#include "support/bmp_file.h"
#include "support/game_driver.h"
#include "support/game_sheet.h"

namespace {

using gametest::RefusedSheet;
using testsupport::BmpShape;
using velmoran::Screen;
using velmoran::currentScreen;

// Every block the program owns is released and the text mode is back.
void expectExitPathTaken() {
    // Text mode 0x03 and all three global blocks back to null is what a run ending through the
    // exit path leaves behind, whatever screen it ended on.
    EXPECT_EQ(dos::machine::videoMode(), 0x03);
    EXPECT_EQ(velmoran::pal, nullptr);
    EXPECT_EQ(velmoran::tileData, nullptr);
    EXPECT_EQ(velmoran::gameMap, nullptr);
}

#ifdef _WIN32
// The C library's open descriptors: a stream left open holds one.
size_t openFiles() {
    size_t open = 0;
    // Probes descriptors 0 to 2047; _get_osfhandle returns -1 for a descriptor that is not open.
    for (int fd = 0; fd < 2048; ++fd) open += _get_osfhandle(fd) != -1;
    return open;
}
#else
size_t openFiles() {
    // The count includes the descriptor this iterator holds while it lists the folder. The callers
    // only compare a count before with a count after, so that descriptor cancels out.
    auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<size_t>(std::distance(fds, std::filesystem::directory_iterator()));
}
#endif

class Startup : public ::testing::Test {
protected:
    // Finishes any run the test left going, and puts allocateMap back to malloc so that a test
    // that replaced it does not change later tests.
    void TearDown() override {
        gametest::finish();
        velmoran::allocateMap = malloc;
    }
};

// --- tile sheets refused and accepted -------------------------------------------

class RefusedSheetInProcess : public ::testing::TestWithParam<RefusedSheet> {
protected:
    // Ends the run even when an assertion stopped the test part way.
    void TearDown() override { gametest::finish(); }
};

// For every refused sheet, the run must print exactly that sheet's message and end with status 1
// on Screen::failed. It must not draw a screen, and it must leave the same number of descriptors
// open as before, which shows the sheet's stream was closed on that path.
TEST_P(RefusedSheetInProcess, PrintsItsMessageClosesTheSheetAndEndsWithStatus1) {
    const RefusedSheet& sheet = GetParam();
    const std::string folder = gametest::folderWith(sheet);
    testing::internal::CaptureStderr();
    // Counted after stderr capture has begun, so any descriptors the capture holds appear in both
    // counts.
    const size_t filesBefore = openFiles();
    gametest::start(folder);
    const int status = gametest::finish();
    EXPECT_EQ(openFiles(), filesBefore) << "the tile sheet was left open";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), sheet.message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(gametest::stops(), 0u) << "a screen was shown";
    EXPECT_EQ(currentScreen, Screen::failed);
    expectExitPathTaken();
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedSheetInProcess, ::testing::ValuesIn(gametest::refusedSheets()),
                         ::testing::PrintToStringParamName());

// --- a tile sheet that is not a regular file ----------------------------------

// DATA/TILE.BMP in a fresh folder as something other than a file of bytes.
enum class SheetKind { fifo, folder, linkToFifo, linkToSheet };

// loads tells whether the sheet kind should reach the main menu; any kind that does not load must
// be refused with "Cannot open bitmap".
struct SpecialSheet {
    const char* name;
    SheetKind kind;
    bool loads;
};

// ::testing::PrintToStringParamName builds the test names from this output, so each name must be
// usable as a gtest name.
void PrintTo(const SpecialSheet& c, std::ostream* out) { *out << c.name; }

// Starts from a folder holding a good sheet, then replaces DATA/TILE.BMP according to kind. Any
// file-system step that fails throws std::runtime_error, which fails the test that asked for the
// folder.
std::string folderWithSpecialSheet(SheetKind kind) {
    const std::string folder = gametest::folderWithSheet(gametest::sheetBmp());
    const std::string sheet = folder + "/DATA/TILE.BMP";
    // Only the FIFO and link kinds use this path; on Windows none of them is compiled, hence
    // maybe_unused.
    [[maybe_unused]] const std::string aside = folder + "/DATA/aside";
    auto check = [](bool done, const std::string& what) {
        if (!done) throw std::runtime_error("cannot make " + what);
    };
    std::error_code error;
    switch (kind) {
#ifndef _WIN32
        case SheetKind::fifo:
            check(std::remove(sheet.c_str()) == 0 && mkfifo(sheet.c_str(), 0600) == 0, sheet);
            break;
        case SheetKind::linkToFifo:
            check(mkfifo(aside.c_str(), 0600) == 0, aside);
            // The link target "aside" is relative, so it resolves inside DATA, next to the link.
            check(std::remove(sheet.c_str()) == 0 && symlink("aside", sheet.c_str()) == 0, sheet);
            break;
        case SheetKind::linkToSheet:
            // The good sheet moves aside and a link takes its place, so the reader meets a link
            // that ends at a regular file and must load it.
            check(std::rename(sheet.c_str(), aside.c_str()) == 0 && symlink("aside", sheet.c_str()) == 0, sheet);
            break;
#endif
        case SheetKind::folder:
            // The error_code overload of create_directory returns false instead of throwing, so
            // check can report the path.
            check(std::remove(sheet.c_str()) == 0 && std::filesystem::create_directory(sheet, error), sheet);
            break;
        // On Windows the FIFO and link kinds land here and throw, although the instantiation below
        // never asks for them there.
        default:
            check(false, sheet);
    }
    return folder;
}

#ifdef _WIN32
// No FIFOs in Windows' folders: nothing there can make opening wait.
struct FifoWatchdog {
    // Does nothing, so the test body stays the same on every platform.
    FifoWatchdog(const std::string&, std::chrono::seconds) {}
};
#else
// Opens the FIFO's other end once `limit` has passed, so that a program
// that waits for a writer there gets an empty file and the test fails on
// what it prints instead of waiting for ever.
class FifoWatchdog {
public:
    // The thread waits up to limit for the destructor to set done_. After a timeout it opens the
    // write end without blocking. That open fails unless a reader already has the FIFO open. When
    // it succeeds, closing it again gives that reader end-of-file.
    FifoWatchdog(std::string path, std::chrono::seconds limit)
        : thread_([this, path, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate overload returns true as soon as done_ is set and ignores spurious
              // wake-ups, so the FIFO is only opened after a real timeout.
              if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
              const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails when no one waits
              if (fd >= 0) close(fd);
          }) {}
    // done_ is set under the lock so that the waiting thread's predicate sees it. Joining means
    // the thread never outlives mutex_ or ended_.
    ~FifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    // Declared last, so it starts only after mutex_, ended_ and done_ have been initialised,
    // because members are built in declaration order.
    std::thread thread_;
};
#endif

class SpecialSheetInProcess : public ::testing::TestWithParam<SpecialSheet> {
protected:
    void TearDown() override { gametest::finish(); }
};

// The watchdog's scope closes before stderr is read, so its thread has joined by then. A sheet
// that loads must reach the main menu and quit with status 0; a sheet that does not load must
// print "Cannot open bitmap" and end with status 1.
TEST_P(SpecialSheetInProcess, OnlyARegularFileIsReadAndNothingWaits) {
    const SpecialSheet& c = GetParam();
    const std::string folder = folderWithSpecialSheet(c.kind);
    testing::internal::CaptureStderr();
    int status = -1;
    {
        FifoWatchdog watchdog(folder + "/DATA/TILE.BMP", std::chrono::seconds(10));
        gametest::start(folder);
        if (c.loads) {
            EXPECT_EQ(currentScreen, Screen::mainMenu);
            dos::machine::requestQuit();
        }
        status = gametest::finish();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.loads ? "" : "Cannot open bitmap");
    EXPECT_EQ(status, c.loads ? 0 : 1);
    expectExitPathTaken();
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpecialSheetInProcess,
                         ::testing::Values(
#ifndef _WIN32
                             // Windows has no FIFOs, and makes symbolic links only for
                             // administrators and in developer mode.
                             SpecialSheet{"Fifo", SheetKind::fifo, false},
                             SpecialSheet{"LinkToFifo", SheetKind::linkToFifo, false},
                             SpecialSheet{"LinkToSheet", SheetKind::linkToSheet, true},
#endif
                             SpecialSheet{"Folder", SheetKind::folder, false}),
                         ::testing::PrintToStringParamName());

struct AcceptedCase {
    const char* name;
    BmpShape shape;
};

void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }

// Fills in only width, height, depth and header size; the header size defaults to 40, and every
// other BmpShape field keeps its default.
AcceptedCase accepted(const char* name, int32_t width, int32_t height, uint16_t bits, uint32_t headerSize = 40) {
    BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.bitsPerPixel = bits;
    shape.headerSize = headerSize;
    return {name, shape};
}

class AcceptedSheet : public ::testing::TestWithParam<AcceptedCase> {
protected:
    void TearDown() override { gametest::finish(); }
};

// Everything the checks need is read while the menu is still up: the first screen, the 768 DAC
// bytes (256 colours of 3), and two pixels. The run is finished before any check, so a failing
// assertion cannot leave it running.
TEST_P(AcceptedSheet, MenuShowsInTheSheetsColoursAndQuitEndsWithStatus0) {
    const BmpShape& s = GetParam().shape;
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::patternBmp(s)));
    const Screen first = currentScreen;
    const std::vector<uint8_t> dac(dos::machine::dac(), dos::machine::dac() + 768);
    const uint8_t background = gametest::pixel(300, 10);
    const uint8_t newGameLeftEnd = gametest::pixel(70, 70);
    const bool quitClicked = gametest::clickAway(gametest::QUIT);
    const int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(first, Screen::mainMenu);
    // The colours the sheet holds, at the display's 6 bits.
    for (int i = 0; i < 1 << s.bitsPerPixel; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dac[3 * i + c], gametest::sheetColour(i)[c] >> 2) << "colour " << i;
    // Background, and a pixel of New game's left end, tile (0, 1) at (64, 64);
    // beyond a small sheet the tile reads 0.
    EXPECT_EQ(background, 6);
    // Tile (0, 1) covers sheet pixels x 0 to 15, y 16 to 31, so the sheet needs width 16 or more
    // and height 32 or more. Screen pixel (70, 70) lies 6 pixels into the tile drawn at (64, 64),
    // which is sheet pixel (6, 22). The 16 x 16 case has no row 1, so it reads 0.
    const bool inside = s.width >= 16 && s.height >= 32;
    EXPECT_EQ(newGameLeftEnd, inside ? gametest::patternPixel(6, 22, s.bitsPerPixel) : 0);
    EXPECT_TRUE(quitClicked);
    EXPECT_EQ(status, 0);
    expectExitPathTaken();
}

INSTANTIATE_TEST_SUITE_P(Sheets, AcceptedSheet,
                         ::testing::Values(accepted("EightBits", 256, 160, 8), accepted("FourBits", 256, 160, 4),
                                           accepted("TwoBits", 256, 160, 2), accepted("OneBit", 256, 160, 1),
                                           accepted("Os2Header", 256, 160, 8, 12),
                                           accepted("HeaderSize64", 256, 160, 8, 64),
                                           accepted("Sixteen", 16, 16, 8), accepted("OddWidth", 253, 161, 4)),
                         ::testing::PrintToStringParamName());

// Port 0x3C9 is the VGA DAC data port, which takes one write per colour channel. A 1-bit sheet
// must therefore write 6 bytes, and an 8-bit sheet 768. Each case starts and finishes its own run
// in this one process.
TEST_F(Startup, OnlyThePalettesOwnEntriesReachTheDisplay) {
    struct Case {
        uint16_t bits;
        size_t entries;
    };
    const Case cases[] = {{1, 2}, {2, 4}, {4, 16}, {8, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        BmpShape shape;
        shape.width = 16;
        shape.height = 16;
        shape.bitsPerPixel = c.bits;
        gametest::start(gametest::folderWithSheet(gametest::patternBmp(shape)));
        ASSERT_EQ(currentScreen, Screen::mainMenu);
        size_t writes = 0;
        for (const dos::headless::PortWrite& w : dos::headless::portLog()) writes += w.port == 0x3C9;
        EXPECT_EQ(writes, 3 * c.entries);
        // Entry 1 is the sheet's; the entry after the palette keeps the
        // mode's default colour (white at 15, for the console text).
        const uint8_t* dac = dos::machine::dac();
        EXPECT_EQ(dac[3 * 1 + 1], gametest::sheetColour(1)[1] >> 2);
        // Entry 15 stays at full 6-bit white, 63 in each channel, only when the palette stops
        // short of it.
        if (c.entries <= 15) {
            EXPECT_EQ(dac[3 * 15], 63);
            EXPECT_EQ(dac[3 * 15 + 1], 63);
            EXPECT_EQ(dac[3 * 15 + 2], 63);
        }
        EXPECT_EQ(gametest::finish(), 0);
    }
}

// --- the map and the exit path ---------------------------------------------------

TEST_F(Startup, AMapThatCannotBeAllocatedEndsWithStatus1) {
    // Every map request fails. The map is asked for once New game is clicked, so the run must end
    // there by itself, with the message and status 1.
    velmoran::allocateMap = [](size_t) -> void* { return nullptr; };
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::sheetBmp()));
    gametest::clickAway(gametest::NEW_GAME);
    EXPECT_FALSE(gametest::running());
    const int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot allocate map");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(currentScreen, Screen::failed);
    expectExitPathTaken();
}

TEST_F(Startup, QuittingPrintsNothingAndEndsWithStatus0) {
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::sheetBmp()));
    gametest::clickAway(gametest::QUIT);
    const int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(currentScreen, Screen::quit);
}

// Three rounds in one process. Each start must find the map gone, money at 0 and the New game
// button back at its first extent, even after the previous round started a game.
TEST_F(Startup, RunsAgainFromAFreshStateInTheSameProcess) {
    const std::string folder = gametest::folderWithSheet(gametest::sheetBmp());
    for (int k = 0; k < 3; ++k) {
        gametest::start(folder);
        EXPECT_EQ(velmoran::gameMap, nullptr);
        EXPECT_EQ(velmoran::PLAYER_MONEY, 0);
        EXPECT_EQ(velmoran::newgBtn.x2, 224);
        ASSERT_TRUE(gametest::clickAway(gametest::NEW_GAME));
        gametest::step();
        ASSERT_TRUE(gametest::clickAway(gametest::PLAY));
        EXPECT_EQ(velmoran::PLAYER_MONEY, velmoran::STARTING_MONEY);
        dos::machine::requestQuit();
        EXPECT_EQ(gametest::finish(), 0);
        EXPECT_EQ(velmoran::gameMap, nullptr);
    }
}

// A quit request (the window closed, SIGINT, SIGTERM) on each screen ends the
// whole program through its exit path: status 0, the text mode back, every
// block released. Leaks show in the sanitizer build's leak check.
enum class Target { mainMenu, newGame, newGameHoldingGenerate, play, playWithKeysWaiting, endScreen };

struct QuitCase {
    const char* name;
    Target target;
};

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

class QuitRequest : public ::testing::TestWithParam<QuitCase> {
protected:
    void TearDown() override { gametest::finish(); }

    // From the main menu to a game on the play screen.
    static void enterPlay() {
        // An ASSERT here only returns from this helper; the test detects it through
        // HasFatalFailure.
        ASSERT_TRUE(gametest::clickAway(gametest::NEW_GAME));
        ASSERT_TRUE(gametest::clickAway(gametest::PLAY));
        ASSERT_EQ(currentScreen, Screen::play);
    }

    // Clicks one view cell after another until the third factory loses the
    // game; stops once the end screen waits for a key.
    static void loseTheGame() {
        // Cell k is view column k / 12 and row k % 12, clicked at its centre: k = 13 gives (24,
        // 24). Each press is followed by a release at ASIDE, so every click counts once. 192 is 16
        // columns by 12 rows, and the loop stops early once the screen changes.
        for (int cell = 0; cell < 192 && currentScreen == Screen::play; ++cell) {
            gametest::pointer(16 * (cell / 12) + 8, 16 * (cell % 12) + 8, true);
            gametest::step();
            gametest::pointer(gametest::ASIDE, false);
            gametest::step();
        }
        ASSERT_EQ(currentScreen, Screen::endScreen);
        // With no key waiting, the end screen keeps waiting, so the quit request meets it idle.
        ASSERT_FALSE(dos::machine::keyWaiting());
        gametest::step();  // still waiting
        ASSERT_EQ(currentScreen, Screen::endScreen);
    }

    static void reach(Target target) {
        switch (target) {
        case Target::mainMenu:
            gametest::step();
            break;
        case Target::newGame:
            ASSERT_TRUE(gametest::clickAway(gametest::NEW_GAME));
            gametest::step();
            break;
        case Target::newGameHoldingGenerate:
            ASSERT_TRUE(gametest::clickAway(gametest::NEW_GAME));
            gametest::pointer(gametest::GENERATE, true);
            for (int pass = 0; pass < 3; ++pass) gametest::step();
            break;
        case Target::play:
            enterPlay();
            gametest::step();
            break;
        case Target::playWithKeysWaiting:
            enterPlay();
            for (int pass = 0; pass < 2; ++pass) {
                // Two passes of 20 right-arrow extended keys each. Keys must still be queued when
                // the quit request arrives.
                for (int i = 0; i < 20; ++i) dos::headless::pushExtendedKey(dos::SCAN_RIGHT);
                gametest::step();
            }
            ASSERT_TRUE(dos::machine::keyWaiting());
            break;
        case Target::endScreen:
            enterPlay();
            loseTheGame();
            break;
        }
    }
};

TEST_P(QuitRequest, EndsTheProgramThroughItsExitPath) {
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::sheetBmp()));
    reach(GetParam().target);
    // Taken before the quit request, because afterwards the run is no longer going.
    // HasFatalFailure catches an ASSERT that failed inside reach's helpers.
    const bool reached = !HasFatalFailure() && gametest::running();
    dos::machine::requestQuit();
    const int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Asserted only after finish, so a screen that was never reached still leaves the run ended.
    ASSERT_TRUE(reached) << "the screen was never reached";
    EXPECT_EQ(status, 0);
    expectExitPathTaken();
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitRequest,
                         ::testing::Values(QuitCase{"MainMenu", Target::mainMenu},
                                           QuitCase{"NewGame", Target::newGame},
                                           QuitCase{"NewGameHoldingGenerate", Target::newGameHoldingGenerate},
                                           QuitCase{"Play", Target::play},
                                           QuitCase{"PlayWithKeysWaiting", Target::playWithKeysWaiting},
                                           QuitCase{"EndScreen", Target::endScreen}),
                         ::testing::PrintToStringParamName());

}  // namespace
