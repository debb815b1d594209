// Input latency in the window: the time from a key, a pointer motion or a
// click, sent through the X server's XTest extension, to the changed pixels
// on the X server, for the game (one or more builds of it) against a
// trivial SDL program (bench_latency_trivial), event-driven and paced at
// 70 Hz, measured in one run in interleaved rounds.
//
// Each program runs in a 960 x 720 window of its own, side by side on an X
// server with no window manager (bench/latency.sh starts Xvfb). A trial
// reads a few lines of the window that the input is to change (XGetImage),
// sends the input, and at every damage report of the window (XDamage: the
// program drew) reads the lines again, until a pixel that stood still
// before the input differs: the water of the play screen, which moves on
// its own, is left out by reading each line three times beforehand.
//
// The game's trials, each round: a click on New game (the screen changes),
// an arrow key each way on the play screen (the view scrolls), the pointer
// moved up and down beside the view (the cursor follows), a click on a land
// cell (a factory). Each trivial program gets a key, a motion and a click
// between the game's trials. Then the water's rate: the changes of a water
// cell a second, at rest and while the pointer moves every 2 ms.
//
// Usage: bench_latency [--rounds N] SOURCE_DIR GAME...
//   GAME: paths of game programs (a build to compare against another).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int WIDTH = 960, HEIGHT = 720;  // each program's window
constexpr int GAP = 8;                    // between two windows
constexpr double PERIOD_MS = 1000.0 / 70;  // one refresh of mode 13h
constexpr auto TRIAL_TIMEOUT = milliseconds(1000);

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "bench_latency: %s\n", message.c_str());
    std::exit(1);
}

void sleepFor(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The frame's pixel (fx, fy) in a 960 x 720 window: columns 3 pixels wide,
// row r from ceil(3.6 r) (DOS/frontend/frame_placement).
int windowX(int fx) { return 3 * fx + 1; }
int windowY(int fy) { return (fy * HEIGHT + 199) / 200 + 1; }

struct Region {
    int x, y, width, height;
};

Display* display = nullptr;
int damageEvent = 0;

struct Program {
    std::string name;  // as the table shows it
    pid_t pid = 0;
    Window window = 0;
    Damage damage = 0;
    int left = 0;  // the window's place on the screen
    bool damaged = false;
};

std::vector<Program> programs;

pid_t spawn(const std::string& path, const std::vector<std::string>& arguments, const std::string& folder) {
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid > 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
    execv(path.c_str(), argv.data());
    _exit(127);
}

// The top-level window of process `pid`, once it is shown.
Window windowOf(pid_t pid) {
    const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1) {
                const auto owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
                XFree(data);
                XWindowAttributes attributes{};
                if (owner == pid && XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    const Window found = children[i];
                    XFree(children);
                    return found;
                }
            } else if (data) {
                XFree(data);
            }
        }
        if (children) XFree(children);
        sleepFor(50);
    }
    fail("no window of process " + std::to_string(pid));
}

void start(Program& program, const std::string& path, const std::vector<std::string>& arguments,
           const std::string& folder) {
    program.pid = spawn(path, arguments, folder);
    program.window = windowOf(program.pid);
    XMoveResizeWindow(display, program.window, program.left, 0, WIDTH, HEIGHT);
    program.damage = XDamageCreate(display, program.window, XDamageReportRawRectangles);
    XSync(display, False);
    sleepFor(500);
}

// Takes the events that came, noting which windows were drawn into.
void takeEvents() {
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageEvent + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        for (Program& p : programs)
            if (p.damage == damage.damage) p.damaged = true;
    }
}

// Waits until a window is drawn into or `deadline` passes.
bool waitForDamage(Program& program, Clock::time_point deadline) {
    for (;;) {
        takeEvents();
        if (program.damaged) {
            program.damaged = false;
            return true;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
}

// The pixels of `regions` of the window, one after the other.
std::vector<uint32_t> grab(const Program& program, const std::vector<Region>& regions) {
    std::vector<uint32_t> pixels;
    for (const Region& r : regions) {
        XImage* image = XGetImage(display, program.window, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
        if (!image) fail("XGetImage failed");
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
    }
    return pixels;
}

// Which pixels of `regions` stand still: the same in three reads 30 ms apart.
std::vector<bool> stillPixels(const Program& program, const std::vector<Region>& regions) {
    const std::vector<uint32_t> first = grab(program, regions);
    sleepFor(30);
    const std::vector<uint32_t> second = grab(program, regions);
    sleepFor(30);
    const std::vector<uint32_t> third = grab(program, regions);
    std::vector<bool> still(first.size());
    for (size_t i = 0; i < first.size(); ++i) still[i] = first[i] == second[i] && second[i] == third[i];
    return still;
}

std::mt19937 randomness(1);

// One trial: `send` the input, then the milliseconds until a still pixel of
// `regions` changed; NAN when none did within TRIAL_TIMEOUT. The input comes
// at a moment drawn at random within a refresh period, as a player's does:
// the reads before it, answered by the X server after the program's last
// picture, would otherwise put it just after each picture.
double trial(Program& program, const std::vector<Region>& regions, const std::function<void()>& send) {
    const std::vector<bool> still = stillPixels(program, regions);
    const std::vector<uint32_t> before = grab(program, regions);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int>(0, static_cast<int>(PERIOD_MS * 1000))(randomness)));
    takeEvents();
    program.damaged = false;
    const auto start = Clock::now();
    send();
    XFlush(display);
    const auto deadline = start + TRIAL_TIMEOUT;
    while (waitForDamage(program, deadline)) {
        const std::vector<uint32_t> now = grab(program, regions);
        const double elapsed = since(start);
        for (size_t i = 0; i < now.size(); ++i)
            if (still[i] && now[i] != before[i]) return elapsed;
    }
    return NAN;
}

void pointTo(const Program& program, int x, int y) {
    XTestFakeMotionEvent(display, -1, program.left + x, y, CurrentTime);
    XFlush(display);
}

void focus(const Program& program) {
    XSetInputFocus(display, program.window, RevertToParent, CurrentTime);
    XSync(display, False);
    sleepFor(50);
}

void key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
}

void button(bool down) { XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime); }

void press(KeySym symbol) {
    key(symbol, true);
    key(symbol, false);
    XFlush(display);
}

void click(const Program& program, int x, int y) {
    pointTo(program, x, y);
    sleepFor(100);
    button(true);
    XFlush(display);
    sleepFor(100);
    button(false);
    XFlush(display);
}

std::map<std::string, std::vector<double>> results;  // "program / input" -> ms

void note(const Program& program, const std::string& input, double ms) {
    results[program.name + "\t" + input].push_back(ms);
}

// The trivial programs' turn: the same kind of input as the game just had.
void trivialTrials(const std::string& input) {
    for (Program& p : programs) {
        if (p.name.rfind("trivial", 0) != 0) continue;
        const std::vector<Region> square{{WIDTH / 2 - 4, HEIGHT / 2 - 4, 8, 8}};
        if (input == "key") {
            focus(p);
            note(p, input, trial(p, square, [] { key(XK_Right, true); }));
            key(XK_Right, false);
        } else if (input == "motion") {
            pointTo(p, 100, 100);
            sleepFor(50);
            note(p, input, trial(p, square, [&] { pointTo(p, 100, 300); }));
        } else {
            pointTo(p, 100, 300);
            sleepFor(50);
            note(p, input, trial(p, square, [] { button(true); }));
            button(false);
            XFlush(display);
        }
        sleepFor(30);
    }
}

// The middle row of window pixels of each of the view's 12 rows of cells,
// across the view's 16 cells.
Region cellRow(int row) { return Region{0, windowY(16 * row + 8), windowX(255) + 2, 1}; }

// The row of cells with the most land (still pixels).
int landiestRow(const Program& game) {
    int best = 0;
    size_t bestCount = 0;
    for (int row = 0; row < 12; ++row) {
        const std::vector<bool> still = stillPixels(game, {cellRow(row)});
        const size_t count = static_cast<size_t>(std::count(still.begin(), still.end(), true));
        if (count > bestCount) {
            best = row;
            bestCount = count;
        }
    }
    return best;
}

void gameRound(Program& game) {
    // The main menu: a click on New game.
    focus(game);
    pointTo(game, windowX(100), windowY(72));
    sleepFor(150);
    const std::vector<Region> screenLines{{0, windowY(40), WIDTH, 1}, {0, windowY(100), WIDTH, 1},
                                          {0, windowY(150), WIDTH, 1}};
    note(game, "click New game", trial(game, screenLines, [] { button(true); }));
    button(false);
    XFlush(display);
    trivialTrials("click");
    sleepFor(200);
    click(game, windowX(300), windowY(193));  // Play
    pointTo(game, windowX(300), windowY(30));
    sleepFor(300);

    // The play screen: the arrows scroll the view.
    const int row = landiestRow(game);
    focus(game);
    for (KeySym arrow : {XK_Right, XK_Left}) {
        note(game, "key (scroll)", trial(game, {cellRow(row)}, [arrow] { key(arrow, true); }));
        key(arrow, false);
        XFlush(display);
        trivialTrials("key");
        focus(game);
        sleepFor(50);
    }

    // The pointer beside the view: the cursor follows.
    const std::vector<Region> column{{windowX(304), 0, 1, windowY(140)}};
    for (int y : {90, 30}) {
        note(game, "motion (cursor)", trial(game, column, [&, y] { pointTo(game, windowX(300), windowY(y)); }));
        trivialTrials("motion");
        sleepFor(50);
    }

    // A click on a land cell of that row: a factory.
    const std::vector<bool> still = stillPixels(game, {cellRow(row)});
    int cell = -1;
    for (int c = 0; c < 16 && cell < 0; ++c) {
        bool land = true;
        for (int x = windowX(16 * c); x < windowX(16 * c + 15); ++x) land = land && still[static_cast<size_t>(x)];
        if (land) cell = c;
    }
    if (cell >= 0) {
        pointTo(game, windowX(16 * cell + 8), windowY(16 * row + 8));
        sleepFor(150);
        const Region line{windowX(16 * cell), windowY(16 * row + 12), 45, 1};
        note(game, "click (factory)", trial(game, {line}, [] { button(true); }));
        button(false);
        XFlush(display);
        trivialTrials("click");
    }
    pointTo(game, windowX(300), windowY(30));
    sleepFor(100);
    focus(game);
    press(XK_Escape);  // back to the main menu
    sleepFor(300);
}

// Changes a second of a water cell of the play screen over `seconds`, the
// pointer moving every 2 ms beside the view meanwhile when `moving`.
double waterRate(Program& game, bool moving, double seconds) {
    int water = -1, row = 0;
    for (; row < 12 && water < 0; ++row) {
        const std::vector<bool> still = stillPixels(game, {cellRow(row)});
        for (int c = 0; c < 16 && water < 0; ++c)
            if (!still[static_cast<size_t>(windowX(16 * c + 8))]) water = c;
    }
    if (water < 0) return NAN;
    --row;
    const std::vector<Region> cell{{windowX(16 * water), windowY(16 * row), 45, 40}};
    std::vector<uint32_t> last = grab(game, cell);
    int changes = 0;
    const auto start = Clock::now();
    bool up = false;
    auto nextMove = start;
    while (since(start) < seconds * 1000) {
        if (moving && Clock::now() >= nextMove) {
            pointTo(game, windowX(300), windowY((up = !up) ? 30 : 90));
            nextMove += milliseconds(2);
        }
        const std::vector<uint32_t> now = grab(game, cell);
        if (now != last) ++changes;
        last = now;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return changes / seconds;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 30;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "--rounds") {
        rounds = std::atoi(arguments[1].c_str());
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() < 2 || rounds < 1) fail("usage: bench_latency [--rounds N] SOURCE_DIR GAME...");
    const std::string source = arguments[0];
    signal(SIGPIPE, SIG_IGN);

    display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the X display (is DISPLAY set?)");
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    int major = 0, minor = 0, eventBase = 0, errorBase = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) fail("no XTest on the X server");
    if (!XDamageQueryExtension(display, &damageEvent, &errorBase)) fail("no XDamage on the X server");

    const std::string here = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
    for (size_t i = 1; i < arguments.size(); ++i) {
        Program game;
        game.name = arguments.size() > 2 ? "game " + std::to_string(i) : "game";
        programs.push_back(game);
    }
    for (const char* mode : {"event", "paced"}) {
        Program trivial;
        trivial.name = std::string("trivial, ") + mode;
        programs.push_back(trivial);
    }
    for (size_t i = 0; i < programs.size(); ++i) programs[i].left = static_cast<int>(i) * (WIDTH + GAP);
    for (size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].name.rfind("game", 0) == 0)
            start(programs[i], arguments[i + 1], {}, source);
        else
            start(programs[i], here + "bench_latency_trivial",
                  {programs[i].name.find("paced") != std::string::npos ? "paced" : "event"}, source);
    }

    for (int round = 0; round < rounds; ++round)
        for (Program& p : programs)
            if (p.name.rfind("game", 0) == 0) gameRound(p);

    // The water's rate on the play screen.
    std::vector<std::pair<std::string, double>> rates;
    for (Program& p : programs) {
        if (p.name.rfind("game", 0) != 0) continue;
        focus(p);
        click(p, windowX(100), windowY(72));   // New game
        sleepFor(200);
        click(p, windowX(300), windowY(193));  // Play
        pointTo(p, windowX(300), windowY(30));
        sleepFor(300);
        rates.emplace_back(p.name + ", at rest", waterRate(p, false, 5));
        rates.emplace_back(p.name + ", pointer moving every 2 ms", waterRate(p, true, 5));
    }

    for (Program& p : programs) kill(p.pid, SIGTERM);
    for (Program& p : programs) waitpid(p.pid, nullptr, 0);

    std::printf("\nInput to changed pixels in a 960 x 720 window (XTest to XDamage and a read of the pixels),\n"
                "%d interleaved rounds: median and 95th percentile, in ms and in refresh periods (%.2f ms)\n",
                rounds, PERIOD_MS);
    for (size_t i = 0; i < arguments.size() - 1; ++i)
        if (arguments.size() > 2) std::printf("  game %zu: %s\n", i + 1, arguments[i + 1].c_str());
    std::printf("  %-28s %-18s %5s %9s %9s %9s %9s\n", "program", "input", "n", "median", "p95", "periods",
                "p95 per.");
    for (const auto& [key, values] : results) {
        std::vector<double> seen;
        for (double v : values)
            if (!std::isnan(v)) seen.push_back(v);
        const size_t tab = key.find('\t');
        const std::string program = key.substr(0, tab), input = key.substr(tab + 1);
        if (seen.empty()) {
            std::printf("  %-28s %-18s %5zu   no change seen\n", program.c_str(), input.c_str(), values.size());
            continue;
        }
        const double median = quantile(seen, 0.5), p95 = quantile(seen, 0.95);
        std::printf("  %-28s %-18s %5zu %7.2f ms %7.2f ms %9.2f %9.2f%s\n", program.c_str(), input.c_str(),
                    seen.size(), median, p95, median / PERIOD_MS, p95 / PERIOD_MS,
                    seen.size() < values.size() ? "   (some trials saw no change)" : "");
    }
    std::printf("\nThe water of the play screen, changes a second: one a pass but one in 17 (its 17 steps show\n"
                "16 pictures), so 65.9 at 70 passes a second:\n");
    for (const auto& [what, rate] : rates) std::printf("  %-52s %6.1f\n", what.c_str(), rate);
    XCloseDisplay(display);
    return 0;
}
