// The window front end's command line: what each argument vector asks for
// and the window it describes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DOS/sdl/options.h"

namespace {

using dos::sdl::Request;

struct Case {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    Request request;
    int width, height;  // the window read (the defaults when none is given)
    bool fullScreen;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case CASES[] = {
    {"Nothing", {}, Request::run, 960, 720, false},
    {"FullScreen", {"--fullscreen"}, Request::run, 960, 720, true},
    {"Window", {"--window", "800x600"}, Request::run, 800, 600, false},
    {"WindowWithEquals", {"--window=1024x768"}, Request::run, 1024, 768, false},
    {"SmallestWindow", {"--window", "320x240"}, Request::run, 320, 240, false},
    {"LargestWindow", {"--window", "16384x16384"}, Request::run, 16384, 16384, false},
    {"Both", {"--window", "640x480", "--fullscreen"}, Request::run, 640, 480, true},
    {"LastWindowCounts", {"--window", "640x480", "--window", "700x500"}, Request::run, 700, 500, false},
    {"Help", {"--help"}, Request::help, 960, 720, false},
    {"Version", {"--fullscreen", "--version"}, Request::version, 960, 720, true},
    {"Unknown", {"--full"}, Request::wrong, 960, 720, false},
    {"Argument", {"game.bmp"}, Request::wrong, 960, 720, false},
    {"WindowMissingSize", {"--window"}, Request::wrong, 960, 720, false},
    {"WindowTooNarrow", {"--window", "319x240"}, Request::wrong, 960, 720, false},
    {"WindowTooLow", {"--window", "320x239"}, Request::wrong, 960, 720, false},
    {"WindowTooLarge", {"--window", "16385x200"}, Request::wrong, 960, 720, false},
    {"WindowNegative", {"--window", "-800x600"}, Request::wrong, 960, 720, false},
    {"WindowTrailing", {"--window", "800x600x2"}, Request::wrong, 960, 720, false},
    {"WindowNoHeight", {"--window", "800x"}, Request::wrong, 960, 720, false},
    {"WindowCapitalX", {"--window", "800X600"}, Request::wrong, 960, 720, false},
    {"WindowHuge", {"--window", "99999999999x600"}, Request::wrong, 960, 720, false},
};

class Options : public ::testing::TestWithParam<Case> {};

TEST_P(Options, ReadAsTheirRequestAndWindow) {
    const Case& c = GetParam();
    std::vector<const char*> argv = {"velmoran"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    dos::sdl::WindowOptions options;
    std::string problem;
    EXPECT_EQ(dos::sdl::readOptions(static_cast<int>(argv.size()), argv.data(), &options, &problem), c.request);
    EXPECT_EQ(problem.empty(), c.request != Request::wrong) << problem;
    if (c.request == Request::wrong) return;
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.fullScreen, c.fullScreen);
}

INSTANTIATE_TEST_SUITE_P(Arguments, Options, ::testing::ValuesIn(CASES), ::testing::PrintToStringParamName());

}  // namespace
