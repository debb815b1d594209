// The window front end's command line: what each argument vector asks for
// and the window it describes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "DOS/sdl/options.h"

namespace {

using dos::sdl::Request;

// One row of the table: the words given, the request they should yield, and the window expected.
// Width, height and fullScreen are checked only when the request is not wrong.
struct Case {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    Request request;
    int width, height;  // the window read (the defaults when none is given)
    bool fullScreen;
};

// PrintToStringParamName builds each test's name through PrintTo, so a case is shown by its name.
// That is why every name is a single identifier-like word.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The accepted sizes run from 320x240 to 16384x16384; a side one past either end is refused. When
// --window is given twice, the last one counts. A refused line leaves the defaults, 960x720
// windowed.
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

// The command line as main() gets it: writable words, a null at the end.
struct CommandLine {
    // Rebuilds the argc/argv pair that main() receives, so readOptions can rewrite it as it would
    // the real one.
    explicit CommandLine(const std::vector<const char*>& arguments) {
        // Stands in argv[0]; left() skips it.
        words.push_back("program");
        words.insert(words.end(), arguments.begin(), arguments.end());
        // argv points into the strings held by words, so words must not grow after this loop or
        // those pointers would dangle.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // argc counts the words without the trailing null. readOptions gets its address and may
        // lower it when it takes options out.
        argc = static_cast<int>(words.size());
    }
    // Gives the words still in argv[1..argc) after readOptions has taken its options out.
    std::vector<std::string> left() const { return {argv.begin() + 1, argv.begin() + argc}; }

    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc = 0;
};

TEST_P(Options, ReadAsTheirRequestAndWindow) {
    const Case& c = GetParam();
    CommandLine line(c.arguments);
    dos::sdl::WindowOptions options;
    std::string problem;
    // With false, any word that is not one of the window's options makes the request wrong, as the
    // Argument case shows.
    EXPECT_EQ(dos::sdl::readOptions(&line.argc, line.argv.data(), false, &options, &problem), c.request);
    // The problem text must be filled exactly when the line is refused. Streaming it shows the
    // message if this check fails.
    EXPECT_EQ(problem.empty(), c.request != Request::wrong) << problem;
    // A refused line makes no promise about the options, so they are not compared.
    if (c.request == Request::wrong) return;
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.fullScreen, c.fullScreen);
}

INSTANTIATE_TEST_SUITE_P(Arguments, Options, ::testing::ValuesIn(CASES), ::testing::PrintToStringParamName());

// A program with arguments of its own gets them back, in order, the
// window's options taken out wherever they stood; an unknown option is its
// to judge.
TEST(ProgramArguments, AreLeftInOrderWithoutTheWindowsOptions) {
    CommandLine line({"--window", "640x480", "PICTURE.BMP", "--fullscreen", "--headless", "SOUND.RAW"});
    dos::sdl::WindowOptions options;
    std::string problem;
    // ASSERT stops here, so left() is never read from a line that was refused. With true, words
    // such as PICTURE.BMP and --headless stay for the program.
    ASSERT_EQ(dos::sdl::readOptions(&line.argc, line.argv.data(), true, &options, &problem), Request::run) << problem;
    EXPECT_EQ(line.left(), (std::vector<std::string>{"PICTURE.BMP", "--headless", "SOUND.RAW"}));
    // After the window's options are taken out, argv must still end with a null at the new argc.
    EXPECT_EQ(line.argv[static_cast<size_t>(line.argc)], nullptr);
    EXPECT_EQ(options.width, 640);
    EXPECT_TRUE(options.fullScreen);
}

// The usage names every option the window takes, and so does every page
// that tells a user about them.
TEST(Usage, EveryOptionIsNamedWhereUsersReadAboutIt) {
    const dos::sdl::ProgramInfo program{"show", "1.0", "PICTURE", "Keys: ESC ends it.\n"};
    const std::string usage = dos::sdl::usage(program);
    // rfind with position 0 is true only when the usage text begins with this line.
    EXPECT_EQ(usage.rfind("usage: show [--fullscreen] [--window WIDTHxHEIGHT] PICTURE\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("Keys: ESC ends it.\n"), std::string::npos);
    const char* pages[] = {"README.md", "packaging/man/velmoran.6", "packaging/man/nurvview.1"};
    for (const char* option : {"fullscreen", "window", "help", "version"}) {
        EXPECT_NE(usage.find(std::string("--") + option), std::string::npos) << option;
        for (const char* page : pages) {
            // Pages are looked up under VELMORAN_SOURCE_DIR, so the test reads the files in the
            // source tree, not the build tree.
            std::ifstream file(std::string(VELMORAN_SOURCE_DIR) + "/" + page);
            // A missing page stops the test rather than reporting every option as absent.
            ASSERT_TRUE(file) << page;
            // Reads the whole page into one string so it can be searched.
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // A manual page escapes the dashes: \-\-window.
            EXPECT_TRUE(text.find(std::string("--") + option) != std::string::npos ||
                        text.find(std::string("\\-") + option) != std::string::npos)
                << page << " does not name --" << option;
        }
    }
}

}  // namespace
