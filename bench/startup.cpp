// Start-up time: from exec to the first frame of the program's picture on
// the screen, for the game's main menu against a trivial SDL program
// (bench_startup_trivial) measured the same way in the same run.
//
// The trivial program runs twice a round: as it is, where SDL backs the
// window surface with OpenGL if it can (Mesa's llvmpipe here, loaded at
// start-up), and with its surface in shared memory, the path the game's
// window front end takes. The second is the floor for the game.
//
// Each run forks; the child notes the time just before execv, in a page
// shared with this process, and execs the program with the same working
// directory (the source tree, where the game finds DATA/TILE.BMP) and the
// same environment (SDL_AUDIODRIVER=dummy) for all. This process then
// reads three pixels of the root window every half millisecond until they
// show the program's picture: SDL centres the window on the screen, so the
// screen's centre is the window's. The same three points are read for every
// program, so the polling costs each the same. The program is then ended
// with SIGTERM, the screen left to go back to black, and the next one
// started: the runs take turns, the order turning each round, so that a
// slow moment of the machine falls on every side.
//
// Meant for an X server of its own with no window manager (bench/run.sh
// starts Xvfb), and a screen larger than the 960 x 720 window.
//
// Usage: bench_startup [--runs N]   (N runs of each program, default 15)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "startup_trivial.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pollInterval = std::chrono::microseconds(500);
constexpr auto pictureTimeout = std::chrono::seconds(20);
constexpr auto exitTimeout = std::chrono::seconds(10);
constexpr double goal = 1.1;

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// A point of the window, as an offset from its centre in window pixels,
// and the colour the program's picture has there.
struct Point {
    int dx, dy;
    Rgb colour;
};

constexpr std::size_t pointCount = 3;

struct Program {
    const char* name;
    const char* path;
    const char* argument;  // or nullptr
    std::array<Point, pointCount> picture;
};

// The main menu in the game's default 960 x 720 window (the 320 x 200 frame
// scaled 3 x 3.6): its background above the buttons, the face of the "New
// game" button and the background below the buttons, to the right. The
// first frame, black, has none of them; the cursor sits at the centre,
// away from all three.
constexpr Rgb menuBackground{48, 56, 77};
constexpr Rgb buttonFace{223, 219, 207};
constexpr Program game{"game's main menu",
                       BENCH_GAME,
                       nullptr,
                       {{{-300, -300, menuBackground}, {-100, -110, buttonFace}, {300, 250, menuBackground}}}};

constexpr Rgb fill{startup_trivial::fillRed, startup_trivial::fillGreen, startup_trivial::fillBlue};
constexpr std::array<Point, pointCount> filled{{{-300, -300, fill}, {-100, -110, fill}, {300, 250, fill}}};
constexpr Program trivial{"trivial SDL program", BENCH_TRIVIAL, nullptr, filled};
constexpr Program trivialShared{"trivial, shared memory", BENCH_TRIVIAL, "--shared-memory-surface", filled};

constexpr std::array<const Program*, 3> programs{&game, &trivial, &trivialShared};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

// The component of `pixel` under `mask`, widened to 8 bits.
std::uint8_t component(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

class ScreenReader {
public:
    ScreenReader() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) fail("cannot open the X display (is DISPLAY set?)");
        // The programs started are not to inherit this connection.
        fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
        root_ = DefaultRootWindow(display_);
        centreX_ = DisplayWidth(display_, DefaultScreen(display_)) / 2;
        centreY_ = DisplayHeight(display_, DefaultScreen(display_)) / 2;
    }
    ~ScreenReader() { XCloseDisplay(display_); }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    Rgb colourAt(const Point& point) {
        XImage* image = XGetImage(display_, root_, centreX_ + point.dx, centreY_ + point.dy, 1, 1, AllPlanes,
                                  ZPixmap);
        if (!image) fail("XGetImage of the root window failed");
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const Rgb colour{component(pixel, image->red_mask), component(pixel, image->green_mask),
                         component(pixel, image->blue_mask)};
        XDestroyImage(image);
        return colour;
    }

    // Reads every point; true when each shows its colour.
    bool shows(const Program& program) {
        bool all = true;
        for (const Point& point : program.picture) all = (colourAt(point) == point.colour) && all;
        return all;
    }

    // Reads every point; true when none shows its colour.
    bool showsNoneOf(const Program& program) {
        bool none = true;
        for (const Point& point : program.picture) none = (colourAt(point) != point.colour) && none;
        return none;
    }

private:
    Display* display_ = nullptr;
    Window root_ = 0;
    int centreX_ = 0, centreY_ = 0;
};

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The child's time just before execv, in a page shared across the fork.
std::atomic<std::int64_t>* sharedExecTime() {
    void* page = mmap(nullptr, sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) fail(std::string("mmap: ") + std::strerror(errno));
    return new (page) std::atomic<std::int64_t>(0);
}

// Sends SIGTERM and waits for the program to end, SIGKILL after
// exitTimeout. Returns a description of how it ended unless it ended with
// status 0.
std::string end(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + exitTimeout;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0) fail(std::string("waitpid: ") + std::strerror(errno));
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return "did not end within 10 s of SIGTERM";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
    return "ended by signal " + std::to_string(WTERMSIG(status));
}

// One run: milliseconds from exec to the program's picture on the screen.
double measure(ScreenReader& screen, const Program& program, std::atomic<std::int64_t>* execTime) {
    const auto clearBy = Clock::now() + exitTimeout;
    while (!screen.showsNoneOf(game) || !screen.showsNoneOf(trivial)) {  // trivialShared: the same picture
        if (Clock::now() > clearBy) fail("the screen still shows a program's picture; is another window open?");
        std::this_thread::sleep_for(pollInterval);
    }

    execTime->store(0);
    const pid_t pid = fork();
    if (pid < 0) fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        char* const argv[] = {const_cast<char*>(program.path), const_cast<char*>(program.argument), nullptr};
        execTime->store(nowNanoseconds());
        execv(program.path, argv);
        _exit(127);
    }

    const auto deadline = Clock::now() + pictureTimeout;
    for (;;) {
        if (screen.shows(program)) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail(std::string(program.path) + " ended before its picture appeared");
        if (Clock::now() > deadline) {
            end(pid);
            fail(std::string("no picture of the ") + program.name + " within 20 s");
        }
        std::this_thread::sleep_for(pollInterval);
    }
    const std::int64_t shown = nowNanoseconds();
    const std::string ending = end(pid);
    if (!ending.empty()) std::fprintf(stderr, "bench_startup: warning: %s %s\n", program.path, ending.c_str());
    return static_cast<double>(shown - execTime->load()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printTimes(const Program& program, const std::vector<double>& times) {
    const auto [least, most] = std::minmax_element(times.begin(), times.end());
    std::printf("  %-24s %7.1f ms   (least %.1f, most %.1f)\n", program.name, median(times), *least, *most);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
            return 2;
        }
    }
    if (runs < 1) fail("--runs wants a positive number");

    if (chdir(VELMORAN_SOURCE_DIR) != 0) fail(std::string("cannot enter ") + VELMORAN_SOURCE_DIR);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScreenReader screen;
    std::atomic<std::int64_t>* execTime = sharedExecTime();

    std::array<std::vector<double>, programs.size()> times;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            const std::size_t which = (run + turn) % programs.size();
            times[which].push_back(measure(screen, *programs[which], execTime));
        }
    }

    std::printf("\nStart-up, exec to the first frame of the picture on the screen (medians of %d runs each,\n"
                "in turn, the screen polled every 0.5 ms):\n",
                runs);
    for (std::size_t which = 0; which < programs.size(); ++which) printTimes(*programs[which], times[which]);
    for (std::size_t which = 1; which < programs.size(); ++which) {
        const double ratio = median(times[0]) / median(times[which]);
        std::printf("  game / %-22s = %5.2f   goal <= %g   %s\n", programs[which]->name, ratio, goal,
                    ratio <= goal ? "met" : "MISSED");
    }
    return 0;
}
