// The real program in a process of its own (SDL's dummy drivers, no
// display): all it writes on stderr and the status it ends with, for every
// tile sheet it refuses and when it is told to stop. A sanitizer report or a
// leak would show on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/game_sheet.h"
#include "support/program.h"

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

}  // namespace
