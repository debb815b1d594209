#include "support/game_driver.h"

#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "DOS/dos.h"
#include "DOS/headless.h"
#include "NURV/NURV.h"
#include "VELMORAN/game.h"

namespace gametest {

namespace {

std::mutex lock;
std::condition_variable turnChanged;
bool gameTurn = false;  // the program's thread may run
bool finished = true;   // run() has returned
int status = 0;
std::thread program;
uint64_t lastRetrace = 0;
uint64_t stopCount = 0;
std::function<void()> check;
std::map<uint64_t, char> glyphs;  // 64 bits of colour-15 pixels -> character

// The console's glyphs, learnt by printing every character once.
void learnGlyphs() {
    if (!glyphs.empty()) return;
    dos::headless::reset();
    nurv::setVideo(0x13);
    const uint8_t* frame = dos::headless::frame();
    for (int c = 32; c < 127; ++c) {
        dos::gotoxy(1, 1);
        dos::cprintf("%c", c);
        uint64_t bits = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                bits = bits << 1 | (frame[y * 320 + x] == 15 ? 1u : 0u);
        glyphs.emplace(bits, static_cast<char>(c));
    }
}

// Runs on the program's thread at each poll of the machine.
void onPoll() {
    uint64_t retraces = dos::headless::retraces();
    bool pictureDone = retraces != lastRetrace;
    bool waitingForKey = velmoran::currentScreen == velmoran::Screen::endScreen;
    if (!pictureDone && !waitingForKey) return;
    lastRetrace = retraces;
    ++stopCount;
    if (check) check();
    std::unique_lock<std::mutex> hold(lock);
    gameTurn = false;
    turnChanged.notify_all();
    turnChanged.wait(hold, [] { return gameTurn; });
}

}  // namespace

void start(const std::string& folder) {
    finish();
    learnGlyphs();
    dos::headless::reset();
    if (chdir(folder.c_str()) != 0) return;
    lastRetrace = 0;
    stopCount = 0;
    dos::headless::onPoll(onPoll);
    std::unique_lock<std::mutex> hold(lock);
    finished = false;
    gameTurn = true;
    program = std::thread([] {
        int result = velmoran::run();
        std::lock_guard<std::mutex> done(lock);
        status = result;
        finished = true;
        gameTurn = false;
        turnChanged.notify_all();
    });
    turnChanged.wait(hold, [] { return !gameTurn; });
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
            if (!finished) dos::headless::requestQuit();
        }
        while (step()) {
        }
        program.join();
    }
    dos::headless::onPoll(nullptr);
    check = nullptr;
    return status;
}

bool running() {
    std::lock_guard<std::mutex> hold(lock);
    return !finished;
}

void atEachStop(std::function<void()> callback) { check = std::move(callback); }

void pointer(int x, int y, bool leftDown) { dos::headless::setMouse(2 * x, y, leftDown ? 1 : 0); }

bool clickAway(int x, int y, int limit) {
    velmoran::Screen before = velmoran::currentScreen;
    pointer(x, y, true);
    bool changed = stepUntil([before] { return velmoran::currentScreen != before; }, limit);
    pointer(x, y, false);
    return changed;
}

uint64_t stops() { return stopCount; }

uint8_t pixel(int x, int y) { return dos::headless::frame()[y * 320 + x]; }

std::string consoleText(int row, int column, int cells) {
    std::string text;
    for (int k = 0; k < cells; ++k) {
        int cx = ((column - 1 + k) % 40) * 8;
        int cy = (row - 1) * 8;
        uint64_t bits = 0;
        bool plain = true;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                uint8_t p = pixel(cx + x, cy + y);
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
