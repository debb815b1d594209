// The headless front end: no window, no sound. Tests put input into the
// machine, run a program's loop through a callback at each poll, and read
// the port writes back.
#include "DOS/headless.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DOS/frontend/pc_keyboard.h"
#include "DOS/keys.h"
#include "DOS/machine.h"

namespace dos::headless {
namespace {

// Enough for any real loop; a test that waits longer never gets its key.
constexpr uint64_t MAX_EMPTY_POLLS = 10'000'000;

struct ScheduledKey {
    After unit;
    uint64_t at;  // the frame count or the tick count it is pressed at
    uint8_t character, scanCode;
};

// Held through a shared pointer so that a callback may replace itself.
std::shared_ptr<std::function<void()>> callback;
std::vector<PortWrite> writes;
std::deque<ScheduledKey> scheduled;
uint64_t retraceCount = 0;
// Frames for the schedule: retrace() calls, and the display's refreshes
// while getch waits and the program draws none.
uint64_t frameCount = 0;
uint64_t emptyPolls = 0;

void runCallback() {
    std::shared_ptr<std::function<void()>> current = callback;
    if (current) (*current)();
}

bool due(const ScheduledKey& key) {
    const uint64_t now = key.unit == After::frames ? frameCount : machine::ticks();
    return now >= key.at;
}

void pressDueKeys() {
    while (!scheduled.empty() && due(scheduled.front())) {
        machine::pushKey(scheduled.front().character, scheduled.front().scanCode);
        scheduled.pop_front();
        emptyPolls = 0;
    }
}

void pump() {
    pressDueKeys();
    runCallback();
    if (machine::keyWaiting()) emptyPolls = 0;
}

void present() {
    ++retraceCount;
    ++frameCount;
    pressDueKeys();
    runCallback();
}

void waitForKey() {
    if (!scheduled.empty()) {
        // A user's wait, without spinning a core: one refresh of the display
        // (70 a second) at a time.
        std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 70));
        ++frameCount;
        return;
    }
    if (!callback)
        throw std::logic_error(
            "getch() with an empty keyboard buffer and no poll callback would wait forever: "
            "push a key or set a callback with dos::headless::onPoll");
    if (++emptyPolls > MAX_EMPTY_POLLS)
        throw std::logic_error("getch() waited 10,000,000 polls and no key arrived");
}

void logPortWrite(uint16_t port, uint8_t value) {
    writes.push_back({port, value});
}

const machine::FrontEnd FRONT_END = {
    .pump = pump,
    .present = present,
    .waitForKey = waitForKey,
    .speakerChanged = nullptr,
    .mouseCursorChanged = nullptr,
    .sleepUntil = nullptr,
};

// The US keyboard's scan code of a character of pushText; 0 for a
// character no key types.
uint8_t scanCodeOf(char c) {
    const std::optional<keyboard::Place> place = keyboard::placeOfUsCharacter(static_cast<uint8_t>(c));
    return place ? keyboard::keyAt(*place).scanCode : 0;
}

}  // namespace

void reset() {
    machine::powerOn(&FRONT_END);
    machine::observePortWrites(logPortWrite);
    callback.reset();
    writes.clear();
    scheduled.clear();
    retraceCount = 0;
    frameCount = 0;
    emptyPolls = 0;
}

void setMouse(int x, int y, uint16_t buttons) {
    machine::setMouse(x, y, buttons);
}

bool pushKey(uint8_t character, uint8_t scanCode) {
    emptyPolls = 0;
    return machine::pushKey(character, scanCode);
}

bool pushExtendedKey(uint8_t scanCode) {
    return pushKey(KEY_EXTENDED, scanCode);
}

void pushText(const char* text) {
    for (; *text; ++text) pushKey(uint8_t(*text), scanCodeOf(*text));
}

void onPoll(std::function<void()> cb) {
    if (cb)
        callback = std::make_shared<std::function<void()>>(std::move(cb));
    else
        callback.reset();
}

const std::vector<PortWrite>& portLog() {
    return writes;
}

void clearPortLog() {
    writes.clear();
}

uint64_t retraces() {
    return retraceCount;
}

void pressKeyAfter(After unit, uint32_t count, uint8_t character, uint8_t scanCode) {
    const uint64_t now = unit == After::frames ? frameCount : machine::ticks();
    scheduled.push_back(ScheduledKey{unit, now + count, character, scanCode});
}

bool writeScreenshot(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::vector<uint8_t> rgb(machine::FRAME_SIZE * 3);
    const uint8_t* frame = machine::vgaWindow();
    const uint8_t* dac = machine::dac();
    for (uint32_t i = 0; i < machine::FRAME_SIZE; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = machine::dacToEightBits(dac[3 * frame[i] + c]);
    const bool written = std::fprintf(file, "P6\n%d %d\n255\n", machine::FRAME_WIDTH, machine::FRAME_HEIGHT) > 0 &&
                         std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace dos::headless
