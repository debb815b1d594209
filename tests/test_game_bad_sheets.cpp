// The whole program against tile sheets it must refuse and odd ones it must
// accept. Refused sheets: the real program ends with its one message on
// stderr, status 1, and nothing else (a sanitizer report or a leak would
// show there). Accepted sheets: the program runs to the main menu and Quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DOS/headless.h"
#include "VELMORAN/game.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/toolkit.h"
#include "support/game_soak_screen.h"
#include "support/game_soak_sheet.h"
#include "support/support.h"

namespace {

using soak::BmpShape;

// The outcome of one run of the program as a child process.
struct Finished {
    bool ended;  // false: still running after the time allowed, then killed
    int status;  // exit status, or 128 + signal
    // The whole of stderr, read from its file after the child ends.
    std::string err;
};

// Runs the program in `dir` with SDL's dummy video and audio drivers.
Finished runProgram(const std::string& dir) {
    // stderr goes to a file in the run folder; the caller removes the folder.
    const std::string errPath = dir + "/stderr.txt";
    const pid_t pid = fork();
    // In the child, a failure before exec ends it with 126 and a failed exec with 127, both unlike
    // the 1 the refused sheets expect.
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0) _exit(126);
        dup2(err, 2);
        dup2(out, 1);
        // Overwrite 1 replaces any drivers already set; the LSAN_OPTIONS call passes 0, keeping a
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // System libraries' own one-time allocations are not the program's leaks.
        setenv("LSAN_OPTIONS", "suppressions=" VELMORAN_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 0);
        // The path serves as both the file and argv[0], with a null pointer ending the list; execl
        // returns only on failure.
        execl(VELMORAN_PROGRAM, VELMORAN_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    Finished result{false, -1, {}};
    // fork failed: ended false, status -1, empty err.
    if (pid < 0) return result;
    int raw = 0;
    // A generous bound for a sanitizer build; a refused sheet ends at once.
    for (int i = 0; i < 6000; ++i) {
        // WNOHANG returns 0 while the child runs; 6000 polls 10 ms apart give about 60 seconds.
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            result.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!result.ended) {
        // SIGKILL and a blocking waitpid reap the child, whose status then reads 128 + 9 = 137.
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
    // A normal exit gives its status, a signal 128 plus its number.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // Read even for a killed child, so a partial message still shows in the failure.
    const std::vector<unsigned char> err = testsupport::readFile(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
}

// Applies one change to a default BmpShape; the captureless lambdas below convert to this function
// pointer.
BmpShape shape(void (*change)(BmpShape&)) {
    BmpShape s;
    change(s);
    return s;
}

// bytes is taken by value, so the caller's good stays whole.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

struct Refused {
    const char* name;
    bool present;  // false: no DATA/TILE.BMP at all
    std::vector<uint8_t> bytes;
    // The exact whole of stderr expected, with no newline after it.
    const char* message;
};

// Built at run time because the byte vectors come from soak::bmpBytes; ValuesIn copies them into
// the suite.
std::vector<Refused> refusedSheets() {
    const BmpShape standard;
    const std::vector<uint8_t> good = soak::bmpBytes(standard);
    // Each case changes one field of the default shape or cuts good short: PixelRowsCutShort keeps
    // header and palette plus 100 rows of 256 bytes and 17 more.
    return {
        {"NoFile", false, {}, "Cannot open bitmap"},
        {"EmptyFile", true, {}, "Cannot read bitmap header. ErrorID -1"},
        {"LowerCaseSignature", true, soak::bmpBytes(shape([](BmpShape& s) { s.signature[0] = 'b'; s.signature[1] = 'm'; })),
         "Cannot read bitmap header. ErrorID -1"},
        {"HeaderSize52", true, soak::bmpBytes(shape([](BmpShape& s) { s.headerSize = 52; })),
         "Cannot read bitmap header. ErrorID -2"},
        {"HeaderSize108", true, soak::bmpBytes(shape([](BmpShape& s) { s.headerSize = 108; })),
         "Cannot read bitmap header. ErrorID -2"},
        {"ThreeBitsPerPixel", true, soak::bmpBytes(shape([](BmpShape& s) { s.bitsPerPixel = 3; })),
         "Cannot read bitmap header. ErrorID -3"},
        {"TwoPlanes", true, soak::bmpBytes(shape([](BmpShape& s) { s.planes = 2; })),
         "Cannot read bitmap header. ErrorID -4"},
        {"TwentyFourBitsPerPixel", true, soak::bmpBytes(shape([](BmpShape& s) { s.bitsPerPixel = 24; })),
         "Cannot read bitmap palette. ErrorID 0"},
        {"ColourTableCutShort", true, cut(good, soak::paletteOffset(standard) + 500),
         "Cannot read bitmap palette. ErrorID 0"},
        {"PixelRowsCutShort", true, cut(good, soak::pixelOffset(standard) + 256 * 100 + 17),
         "Cannot read bitmap data"},
        {"LastByteMissing", true, cut(good, good.size() - 1), "Cannot read bitmap data"},
        {"AbsurdSize", true, soak::bmpBytes(shape([](BmpShape& s) { s.width = 100000; s.height = 100000; })),
         "Cannot read bitmap data"},
        {"ZeroWidth", true, soak::bmpBytes(shape([](BmpShape& s) { s.width = 0; })), "Cannot read bitmap data"},
        {"RunLengthCompressed", true, soak::bmpBytes(shape([](BmpShape& s) { s.compression = 1; })),
         "Cannot read bitmap data"},
    };
}

// gtest uses PrintTo to show a parameter; printing the name keeps the byte vector out of failure
// messages.
void PrintTo(const Refused& sheet, std::ostream* out) { *out << sheet.name; }

class RefusedSheet : public testing::TestWithParam<Refused> {};

TEST_P(RefusedSheet, ProgramPrintsOnlyItsMessageAndEndsWithStatus1) {
    const Refused& sheet = GetParam();
    // A null pointer asks for a folder without the sheet; the folder is removed before the
    // assertions, so a failure does not leave it behind.
    const std::string dir = soak::makeSheetDir(sheet.present ? &sheet.bytes : nullptr);
    const Finished run = runProgram(dir);
    std::filesystem::remove_all(dir);

    // If the program was killed, its status and stderr say nothing about the sheet.
    ASSERT_TRUE(run.ended) << "the program was still running";
    EXPECT_EQ(run.err, sheet.message);
    EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedSheet, testing::ValuesIn(refusedSheets()),
                         [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// Accepted sheets, in process on the headless machine.
struct Accepted {
    const char* name;
    // The BMP fields the sheet is written with.
    BmpShape shape;
};

void PrintTo(const Accepted& sheet, std::ostream* out) { *out << sheet.name; }

class AcceptedSheet : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedSheet, MenuShowsInTheSheetsColoursAndQuitEndsWithStatus0) {
    const BmpShape& s = GetParam().shape;
    const std::vector<uint8_t> bytes = soak::bmpBytes(s);
    soak::SheetDir dir(&bytes);
    // Clears the headless machine's state from earlier tests; the mouse starts at (0, 0) with no
    // button.
    dos::headless::reset();
    dos::headless::setMouse(0, 0, 0);

    std::vector<uint8_t> menu;  // the main menu as first shown
    std::vector<uint8_t> dac;
    dos::headless::onPoll([&] {
        // Acts once: after the first retrace with the menu on screen, since menu is then filled.
        if (dos::headless::retraces() == 0 || !menu.empty()) return;
        if (soak::screenNow() != soak::Screen::menu) return;
        // Copies the 64000 shown bytes and the 768 DAC bytes, then presses the left button on
        // Quit.
        menu.assign(dos::headless::frame(), dos::headless::frame() + 64000);
        dac.assign(dos::headless::dac(), dos::headless::dac() + 768);
        dos::headless::setMouse(soak::QUIT.x, soak::QUIT.y, soak::LEFT);
    });
    testing::internal::CaptureStderr();
    const int status = velmoran::run();
    const std::string err = testing::internal::GetCapturedStderr();
    // The callback holds references to menu and dac, locals of this test, so it is cleared before
    // they go.
    dos::headless::onPoll(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(dos::headless::videoMode(), 3);
    EXPECT_EQ(velmoran::pal, nullptr);
    EXPECT_EQ(velmoran::tileData, nullptr);
    // ASSERT before menu is indexed below.
    ASSERT_EQ(menu.size(), 64000u) << "the main menu was never shown";

    // The colours the sheet holds, at the display's 6 bits.
    const int colours = 1 << s.bitsPerPixel;
    // 1 << bitsPerPixel gives 256 colours for 8 bits and 2 for 1 bit; shifting each 8-bit
    // component right by 2 gives the DAC's 6 bits, 255 giving 63.
    for (int i = 0; i < colours; ++i) {
        EXPECT_EQ(dac[3 * i], soak::sheetRed(i) >> 2) << "colour " << i;
        EXPECT_EQ(dac[3 * i + 1], soak::sheetGreen(i) >> 2) << "colour " << i;
        EXPECT_EQ(dac[3 * i + 2], soak::sheetBlue(i) >> 2) << "colour " << i;
    }
    // Background, and a pixel of New game's left end, tile (0, 1) at (64, 64);
    // beyond a small sheet the tile reads 0.
    EXPECT_EQ(menu[300 + 320 * 10], 6);
    // (70, 70) is 6 right and 6 down of the tile's corner at (64, 64); tile (0, 1) starts at sheet
    // row 16, so the pixel is (6, 22), and the 16 x 16 sheet has no row 22.
    const bool inside = s.width >= 16 && s.height >= 32;
    EXPECT_EQ(menu[70 + 320 * 70], inside ? soak::sheetPixel(6, 22, s.bitsPerPixel) : 0);
}

// headerSize defaults to 40; other fields keep BmpShape's defaults.
Accepted accepted(const char* name, int32_t width, int32_t height, uint16_t bits, uint32_t headerSize = 40) {
    BmpShape s;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bits;
    s.headerSize = headerSize;
    return {name, s};
}

// Every bit depth from 1 to 8, header sizes 12 and 64, a 16 x 16 sheet, and an odd 253 x 161 one.
INSTANTIATE_TEST_SUITE_P(Sheets, AcceptedSheet,
                         testing::Values(accepted("EightBits", 256, 160, 8), accepted("FourBits", 256, 160, 4),
                                         accepted("TwoBits", 256, 160, 2), accepted("OneBit", 256, 160, 1),
                                         accepted("Os2Header", 256, 160, 8, 12),
                                         accepted("HeaderSize64", 256, 160, 8, 64),
                                         accepted("Sixteen", 16, 16, 8), accepted("OddWidth", 253, 161, 4)),
                         [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

}  // namespace
