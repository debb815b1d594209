// The real program in a process of its own (SDL's dummy drivers, no
// display): all it writes on stderr and the status it ends with, for every
// tile sheet it refuses (a FIFO in its place too), when it is told to stop,
// and for the window's options. A sanitizer report or a leak would show on
// stderr.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/game_sheet.h"
#include "support/program.h"
#include "support/support.h"

namespace {

using gametest::RefusedSheet;

class RefusedSheetByTheProgram : public ::testing::TestWithParam<RefusedSheet> {};

TEST_P(RefusedSheetByTheProgram, PrintsOnlyItsMessageAndEndsWithStatus1) {
    const RefusedSheet& sheet = GetParam();
    const testsupport::ProgramRun run = testsupport::runProgram(VELMORAN_PROGRAM, gametest::folderWith(sheet));
    ASSERT_TRUE(run.ended) << "the program was still running";
    EXPECT_EQ(run.err, sheet.message);
    EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedSheetByTheProgram, ::testing::ValuesIn(gametest::refusedSheets()),
                         ::testing::PrintToStringParamName());

TEST(Program, TerminatedWhileRunningEndsWithStatus0AndASilentStderr) {
#ifdef _WIN32
    GTEST_SKIP() << "no window to close with SDL's dummy driver; tests/windows/run.sh closes the real one";
#endif
    testsupport::ProgramOptions options;
    // Time for the program to install its signal handlers and reach its menu.
    options.terminateAfter = std::chrono::milliseconds(2500);
    const testsupport::ProgramRun run =
        testsupport::runProgram(VELMORAN_PROGRAM, gametest::folderWithSheet(gametest::sheetBmp()), options);
    ASSERT_TRUE(run.ended) << "the program was still running";
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

#ifndef _WIN32  // Windows has no FIFOs in its folders
TEST(Program, RefusesAFifoAsItsTileSheetAtOnce) {
    const std::string folder = gametest::folderWithSheet(gametest::sheetBmp());
    const std::string sheet = folder + "/DATA/TILE.BMP";
    ASSERT_EQ(unlink(sheet.c_str()), 0);
    ASSERT_EQ(mkfifo(sheet.c_str(), 0600), 0);
    testsupport::ProgramOptions options;
    options.timeout = std::chrono::seconds(20);
    const testsupport::ProgramRun run = testsupport::runProgram(VELMORAN_PROGRAM, folder, options);
    ASSERT_TRUE(run.ended) << "the program waited on the FIFO";
    EXPECT_EQ(run.err, "Cannot open bitmap");
    EXPECT_EQ(run.status, 1);
}
#endif

// The window front end's options, taken before the game starts: nothing of
// the game runs (its tile sheet is not even looked for) when they end it.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* errStart;  // what stderr starts with; "" for nothing at all
};

void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

class ProgramOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptions, EndBeforeTheGameWithTheirStatus) {
    const OptionsCase& c = GetParam();
    testsupport::ProgramOptions options;
    options.arguments = c.arguments;
    const testsupport::ProgramRun run = testsupport::runProgram(VELMORAN_PROGRAM, testsupport::makeTempDir(), options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, c.status);
    if (*c.errStart == 0) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nusage: velmoran [--fullscreen] [--window WIDTHxHEIGHT]\n"), std::string::npos)
            << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramOptions,
    ::testing::Values(OptionsCase{"Help", {"--help"}, 0, ""}, OptionsCase{"Version", {"--version"}, 0, ""},
                      OptionsCase{"HelpAfterOthers", {"--fullscreen", "--window", "800x600", "--help"}, 0, ""},
                      OptionsCase{"Unknown", {"--colour"}, 2, "velmoran: unknown option --colour\n"},
                      OptionsCase{"ShortUnknown", {"-x"}, 2, "velmoran: unknown option -x\n"},
                      OptionsCase{"Argument", {"DATA"}, 2, "velmoran: unexpected argument DATA\n"},
                      OptionsCase{"WindowWithoutSize", {"--window"}, 2, "velmoran: --window needs WIDTHxHEIGHT\n"},
                      OptionsCase{"WindowTooSmall", {"--window", "319x240"}, 2, "velmoran: --window 319x240: "},
                      OptionsCase{"WindowNotASize", {"--window=800by600"}, 2, "velmoran: --window 800by600: "}),
    ::testing::PrintToStringParamName());

}  // namespace
