// The window front end's command line.
#include "DOS/sdl/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "DOS/sdl/host.h"

namespace dos::sdl {
namespace {

// Window sides beyond any display, refused before SDL sees them.
constexpr int MAX_WINDOW_SIDE = 16384;

// Accepts only a whole plain decimal number from least to MAX_WINDOW_SIDE: from_chars takes no
// sign, space or trailing text, so "640" gives 640 while "+640", " 640" and "64x" fail. *side is
// written only on success.
bool readSide(std::string_view text, int least, int* side) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (value < least || value > MAX_WINDOW_SIDE) return false;
    *side = value;
    return true;
}

// WIDTHxHEIGHT, each side from the smallest window up to MAX_WINDOW_SIDE.
bool readSize(std::string_view text, WindowOptions* options) {
    // Splits at the first 'x' only, so "960x720" reads as 960 and 720, while "960x720x1" fails
    // because "720x1" has trailing text, and "960X720" fails with no 'x'.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int width = 0, height = 0;
    if (!readSide(text.substr(0, x), MIN_WINDOW_WIDTH, &width) ||
        !readSide(text.substr(x + 1), MIN_WINDOW_HEIGHT, &height))
        return false;
    // Both sides are stored only once both have passed, so a refused size leaves the earlier width
    // and height in place.
    options->width = width;
    options->height = height;
    return true;
}

}  // namespace

Request readOptions(int* argc, char** argv, bool programTakesArguments, WindowOptions* options,
                    std::string* problem) {
    // Words that are kept are moved down in place from argv[1]. Since kept never passes i, no word
    // is overwritten before it is read.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view word = argv[i];
        // Returns at once, so options after --help or --version are not checked. On any early
        // return *argc is left unchanged.
        if (word == "--help") return Request::help;
        if (word == "--version") return Request::version;
        if (word == "--fullscreen") {
            options->fullScreen = true;
            continue;
        }
        // A later --window replaces an earlier one.
        if (word == "--window" || word.starts_with("--window=")) {
            std::string_view size;
            if (word == "--window") {
                if (i + 1 == *argc) {
                    *problem = "--window needs WIDTHxHEIGHT";
                    return Request::wrong;
                }
                // Takes the next word whatever it is, so "--window --fullscreen" fails as a size.
                size = argv[++i];
            } else {
                // "--window=" with nothing after it gives an empty size, which readSize refuses
                // for lack of an 'x'.
                size = word.substr(std::strlen("--window="));
            }
            if (!readSize(size, options)) {
                *problem = "--window " + std::string(size) + ": not WIDTHxHEIGHT from " +
                           std::to_string(MIN_WINDOW_WIDTH) + "x" + std::to_string(MIN_WINDOW_HEIGHT) +
                           " to " + std::to_string(MAX_WINDOW_SIDE) + "x" + std::to_string(MAX_WINDOW_SIDE);
                return Request::wrong;
            }
            continue;
        }
        if (!programTakesArguments) {
            *problem = (word.starts_with("-") ? "unknown option " : "unexpected argument ") + std::string(word);
            return Request::wrong;
        }
        argv[kept++] = argv[i];
    }
    *argc = kept;
    // kept is at most *argc, and argv[*argc] is the null slot of main's argv, so this write stays
    // inside the array.
    argv[kept] = nullptr;
    return Request::run;
}

std::string usage(const ProgramInfo& program) {
    const std::string n = program.name;
    const std::string arguments = program.arguments ? std::string(" ") + program.arguments : "";
    std::string text = "usage: " + n + " [--fullscreen] [--window WIDTHxHEIGHT]" + arguments + "\n" +
                       "       " + n + " --help | --version\n"
                       "  --fullscreen           start in full screen (F11 or Alt+Enter switches back)\n"
                       "  --window WIDTHxHEIGHT  start in a window of this size (default 960x720,\n"
                       "                         at least 320x240)\n"
                       "  --help                 print this help and exit\n"
                       "  --version              print the name and version and exit\n";
    if (program.help) text += program.help;
    return text;
}

// Returns -1 to go on and open the window, or else the exit status: 0 after help or version, 2
// after a problem.
int takeOptions(int* argc, char** argv, const ProgramInfo& program, WindowOptions* options) {
    host::keepMessagesShown();
    std::string problem;
    switch (readOptions(argc, argv, program.arguments != nullptr, options, &problem)) {
        case Request::run:
            return -1;
        case Request::help:
            host::writeAnswer(usage(program).c_str());
            return 0;
        case Request::version:
            host::writeAnswer((std::string(program.name) + " " + program.version + "\n").c_str());
            return 0;
        case Request::wrong:
            break;
    }
    // The problem comes first, then the full usage, both on stderr rather than through
    // host::writeAnswer.
    std::fprintf(stderr, "%s: %s\n%s", program.name, problem.c_str(), usage(program).c_str());
    return 2;
}

}  // namespace dos::sdl
