// Start-up and the exit path of run(): loading the tile sheet, its failures,
// the palette, a map that cannot be allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "DOS/headless.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"
#include "support/game_driver.h"
#include "support/game_sheet.h"

namespace {

using velmoran::Screen;
using Bytes = std::vector<unsigned char>;

// Byte offsets in a BMP with a 40-byte header.
constexpr size_t HEADER_SIZE_AT = 14;
// The 14-byte file header, then the 4-byte header size, width and height, put the 2-byte planes
// field at 14 + 12 = 26, with bits per pixel right behind it at 28.
constexpr size_t PLANES_AT = 26;
constexpr size_t BITS_AT = 28;

// Takes the bytes by value, so each failure case patches its own copy and the shared sheet stays
// as it was; `at` must lie inside the file.
Bytes with(Bytes bytes, size_t at, unsigned char value) {
    bytes[at] = value;
    return bytes;
}

// One way to spoil the tile sheet: `present` false means no file at all in the folder, and
// `message` is the whole text expected on stderr, compared exactly.
struct Failure {
    const char* name;
    bool present;
    Bytes file;
    const char* message;
};

std::vector<Failure> loadingFailures() {
    const Bytes sheet = gametest::sheetBmp();
    Bytes cut = sheet;
    cut.resize(cut.size() - 100);  // the last pixel row incomplete
    // Keeping the 54 header bytes and 500 palette bytes, fewer than a full table, lets the header
    // pass and the palette reader fail; a 24-bit sheet fails at the same step with the same
    // message, and an X in the signature fails like an empty file with -1.
    return {
        {"no file", false, {}, "Cannot open bitmap"},
        {"empty file", true, {}, "Cannot read bitmap header. ErrorID -1"},
        {"signature", true, with(sheet, 0, 'X'), "Cannot read bitmap header. ErrorID -1"},
        {"header size", true, with(sheet, HEADER_SIZE_AT, 20), "Cannot read bitmap header. ErrorID -2"},
        {"bits per pixel", true, with(sheet, BITS_AT, 3), "Cannot read bitmap header. ErrorID -3"},
        {"planes", true, with(sheet, PLANES_AT, 2), "Cannot read bitmap header. ErrorID -4"},
        {"24 bits", true, with(sheet, BITS_AT, 24), "Cannot read bitmap palette. ErrorID 0"},
        {"palette cut short", true, Bytes(sheet.begin(), sheet.begin() + 54 + 500),
         "Cannot read bitmap palette. ErrorID 0"},
        {"pixels cut short", true, cut, "Cannot read bitmap data"},
    };
}

// Counts the process's open descriptors through /proc/self/fd, which only exists on Linux. The
// descriptor the iteration itself holds is in both counts the test compares, so it cancels out.
size_t openFiles() {
    auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<size_t>(std::distance(fds, std::filesystem::directory_iterator()));
}

// An absent sheet is tested with an empty temporary folder, where the program finds nothing to
// open.
std::string folderFor(const Failure& f) {
    if (f.present) return gametest::folderWithSheet(f.file);
    return gametest::tempFolder();
}

class Startup : public ::testing::Test {
protected:
    // Finishing a run that a failed assertion left going, and restoring malloc, keep one test's
    // state and replaced allocator out of the next.
    void TearDown() override {
        gametest::finish();
        velmoran::allocateMap = malloc;
    }
};

TEST_F(Startup, EachLoadingFailurePrintsItsMessageAndEndsWithStatus1) {
    for (const Failure& f : loadingFailures()) {
        SCOPED_TRACE(f.name);
        std::string folder = folderFor(f);
        testing::internal::CaptureStderr();
        // Counted after the folder is made and stderr is captured, so only descriptors that the
        // run itself leaves open change the count.
        size_t filesBefore = openFiles();
        gametest::start(folder);
        int status = gametest::finish();
        EXPECT_EQ(openFiles(), filesBefore);  // the tile sheet was closed
        EXPECT_EQ(testing::internal::GetCapturedStderr(), f.message);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(gametest::stops(), 0u);  // no screen was shown
        EXPECT_EQ(dos::headless::videoMode(), 0x03);
        EXPECT_EQ(velmoran::pal, nullptr);
        EXPECT_EQ(velmoran::tileData, nullptr);
    }
}

TEST_F(Startup, AMapThatCannotBeAllocatedEndsWithStatus1) {
    // The program gets its map through this hook; returning nullptr makes the allocation fail as
    // soon as a game asks for a map.
    velmoran::allocateMap = [](size_t) -> void* { return nullptr; };
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::sheetBmp()));
    // A click on New game's corner (the button's x2 is 224 in the test below) is what asks for the
    // map, so the run must already have stopped here.
    gametest::clickAway(64, 64);
    EXPECT_FALSE(gametest::running());
    int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot allocate map");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dos::headless::videoMode(), 0x03);
    EXPECT_EQ(velmoran::gameMap, nullptr);
    EXPECT_EQ(velmoran::pal, nullptr);
    EXPECT_EQ(velmoran::tileData, nullptr);
}

TEST_F(Startup, QuittingPrintsNothingAndEndsWithStatus0) {
    testing::internal::CaptureStderr();
    gametest::start(gametest::folderWithSheet(gametest::sheetBmp()));
    // This point on the main menu is Quit; the run must end with nothing written to stderr.
    gametest::clickAway(64, 118);
    int status = gametest::finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
}

TEST_F(Startup, OnlyThePalettesOwnEntriesReachTheDisplay) {
    struct Case { int bits; size_t entries; };
    // Each bit depth with its full table of 2^bits entries.
    const Case cases[] = {{1, 2}, {2, 4}, {4, 16}, {8, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        gametest::start(gametest::folderWithSheet(gametest::plainBmp(16, 16, c.bits)));
        ASSERT_EQ(velmoran::currentScreen, Screen::mainMenu);
        size_t writes = 0;
        // Port 0x3C9 is the VGA DAC data port, written once for red, once for green and once for
        // blue, so three writes per entry give the number of entries set.
        for (const dos::headless::PortWrite& w : dos::headless::portLog()) writes += w.port == 0x3C9;
        EXPECT_EQ(writes, 3 * c.entries);
        // Entry 1 is the sheet's (1, 254, 0); the entry after the palette keeps
        // the mode's default colour (white at 15, for the console text).
        const uint8_t* dac = dos::headless::dac();
        // The DAC holds 6-bit values, so the sheet's 8-bit 254 arrives shifted right by two, as
        // 63.
        EXPECT_EQ(dac[3 * 1 + 1], 254 >> 2);
        // Only the 2- and 4-entry tables stop short of entry 15; 63 in all three components is
        // full white on the 6-bit DAC.
        if (c.entries <= 15) {
            EXPECT_EQ(dac[3 * 15], 63);
            EXPECT_EQ(dac[3 * 15 + 1], 63);
            EXPECT_EQ(dac[3 * 15 + 2], 63);
        }
        EXPECT_EQ(gametest::finish(), 0);
    }
}

TEST_F(Startup, RunsAgainFromAFreshStateInTheSameProcess) {
    std::string folder = gametest::folderWithSheet(gametest::sheetBmp());
    for (int k = 0; k < 3; ++k) {
        gametest::start(folder);
        EXPECT_EQ(velmoran::gameMap, nullptr);
        EXPECT_EQ(velmoran::PLAYER_MONEY, 0);
        // A button position that an earlier run changed would show here.
        EXPECT_EQ(velmoran::newgBtn.x2, 224);
        ASSERT_TRUE(gametest::clickAway(64, 64));
        gametest::step();
        // This point on the new-game screen is Play; starting a game sets the money to 100000.
        ASSERT_TRUE(gametest::clickAway(300, 193));
        EXPECT_EQ(velmoran::PLAYER_MONEY, 100000);
        // Quit is requested from the play screen, so finish() must free the map the game
        // allocated.
        dos::headless::requestQuit();
        EXPECT_EQ(gametest::finish(), 0);
        EXPECT_EQ(velmoran::gameMap, nullptr);
    }
}

}  // namespace
