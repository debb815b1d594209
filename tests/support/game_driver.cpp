#include "support/game_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"
#include "VELMORAN/game.h"
#include "VELMORAN/seams.h"

namespace gametest {

namespace {

// Polls between two stops beyond which the program is taken to be stuck in
// a loop that neither finishes a picture nor waits for a key.
constexpr uint64_t MAX_POLLS_BETWEEN_STOPS = 100'000;

std::mutex lock;
std::condition_variable turnChanged;
bool gameTurn = false;  // the program's thread may run
bool finished = true;   // run() has returned
int status = 0;
std::thread program;
std::string folderBefore;  // the working folder start() left
uint64_t lastRetrace = 0;
uint64_t stopCount = 0;
uint64_t pollsSinceStop = 0;
std::optional<uint32_t> heldTicks;
std::function<void()> check;
std::function<void()> atStopInline;  // runWith's: called at each stop on run()'s own thread
std::map<uint64_t, char> glyphs;  // 64 bits of colour-15 pixels -> character

const uint8_t* frame() { return dos::machine::vgaWindow(); }

// The console's glyphs, learnt by printing every character once.
void learnGlyphs() {
    if (!glyphs.empty()) return;
    dos::headless::reset();
    nurv::setVideo(0x13);
    for (int c = 32; c < 127; ++c) {
        dos::gotoxy(1, 1);
        dos::cprintf("%c", c);
        uint64_t bits = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) bits = bits << 1 | (frame()[y * 320 + x] == 15 ? 1u : 0u);
        glyphs.emplace(bits, static_cast<char>(c));
    }
}

// Runs on the program's thread at each poll of the machine.
void onPoll() {
    if (heldTicks) dos::machine::setTicks(*heldTicks);
    const uint64_t retraces = dos::headless::retraces();
    const bool pictureDone = retraces != lastRetrace;
    const bool waitingForKey = velmoran::currentScreen == velmoran::Screen::endScreen;
    if (!pictureDone && !waitingForKey) {
        if (++pollsSinceStop == MAX_POLLS_BETWEEN_STOPS) {
            ADD_FAILURE() << "the program polled " << MAX_POLLS_BETWEEN_STOPS
                          << " times without finishing a picture or waiting for a key";
            dos::machine::requestQuit();
        }
        return;
    }
    lastRetrace = retraces;
    pollsSinceStop = 0;
    ++stopCount;
    if (check) check();
    if (atStopInline) {
        atStopInline();
        return;
    }
    std::unique_lock<std::mutex> hold(lock);
    gameTurn = false;
    turnChanged.notify_all();
    turnChanged.wait(hold, [] { return gameTurn; });
}

// The driver's state for a run in `folder`, which becomes the working folder.
void prepare(const std::string& folder) {
    const std::optional<uint32_t> held = heldTicks;
    finish();
    heldTicks = held;
    learnGlyphs();
    folderBefore = std::filesystem::current_path().string();
    if (chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot enter " + folder + ": " + std::strerror(errno));
    lastRetrace = 0;
    stopCount = 0;
    pollsSinceStop = 0;
}

// A fresh machine with the driver at its polls. Called on the thread that
// runs the program: the machine's timer interrupt goes to the thread that
// powered it on.
void powerUp() {
    dos::headless::reset();
    dos::headless::onPoll(onPoll);
}

// What finish() puts back once run() has returned.
void cleanUp() {
    std::error_code ignored;
    std::filesystem::current_path(folderBefore, ignored);
    dos::headless::onPoll(nullptr);
    check = nullptr;
    heldTicks.reset();
}

// A run left going by a test that failed half-way ends with the test program.
struct FinishAtExit {
    ~FinishAtExit() { finish(); }
} finishAtExit;

}  // namespace

void start(const std::string& folder) {
    prepare(folder);
    std::unique_lock<std::mutex> hold(lock);
    finished = false;
    gameTurn = true;
    program = std::thread([] {
        powerUp();
        const int result = velmoran::run();
        std::lock_guard<std::mutex> done(lock);
        status = result;
        finished = true;
        gameTurn = false;
        turnChanged.notify_all();
    });
    turnChanged.wait(hold, [] { return !gameTurn; });
}

int runWith(const std::string& folder, const std::function<void()>& atStop) {
    prepare(folder);
    powerUp();
    atStopInline = atStop;
    status = velmoran::run();
    atStopInline = nullptr;
    cleanUp();
    return status;
}

bool step() {
    std::unique_lock<std::mutex> hold(lock);
    if (finished) return false;
    gameTurn = true;
    turnChanged.notify_all();
    turnChanged.wait(hold, [] { return !gameTurn; });
    return !finished;
}

bool stepUntil(const std::function<bool()>& done, int limit) {
    for (int k = 0; k < limit; ++k) {
        if (done()) return true;
        if (!step()) return done();
    }
    return done();
}

bool stepToScreen(velmoran::Screen screen, int limit) {
    return stepUntil([screen] { return velmoran::currentScreen == screen; }, limit);
}

int finish() {
    if (program.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!finished) dos::machine::requestQuit();
        }
        while (step()) {
        }
        program.join();
        cleanUp();
    }
    return status;
}

bool running() {
    std::lock_guard<std::mutex> hold(lock);
    return !finished;
}

void atEachStop(std::function<void()> callback) { check = std::move(callback); }

void holdTicks(uint32_t ticks) { heldTicks = ticks; }

void pointer(int x, int y, bool leftDown) { dos::headless::setMouse(2 * x, y, leftDown ? 1 : 0); }

bool clickAway(int x, int y, int limit) {
    const velmoran::Screen before = velmoran::currentScreen;
    pointer(x, y, true);
    const bool changed = stepUntil([before] { return velmoran::currentScreen != before; }, limit);
    pointer(x, y, false);
    return changed;
}

uint64_t stops() { return stopCount; }

uint8_t pixel(int x, int y) { return frame()[y * 320 + x]; }

std::string consoleText(int row, int column, int cells) {
    std::string text;
    for (int k = 0; k < cells; ++k) {
        const int cx = ((column - 1 + k) % 40) * 8;
        const int cy = (row - 1) * 8;
        uint64_t bits = 0;
        bool plain = true;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint8_t p = pixel(cx + x, cy + y);
                plain = plain && (p == 0 || p == 15);
                bits = bits << 1 | (p == 15 ? 1u : 0u);
            }
        }
        auto found = glyphs.find(bits);
        text += plain && found != glyphs.end() ? found->second : '?';
    }
    return text;
}

}  // namespace gametest
