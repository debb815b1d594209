// The headless front end: no window, no sound. Tests put input into the
// machine, run a program's loop through a callback at each poll, and read
// the port writes back.
#include "DOS/headless.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "DOS/frontend/pc_keyboard.h"
#include "DOS/keys.h"
#include "DOS/machine.h"

namespace dos::headless {
namespace {

// Enough for any real loop; a test that waits longer never gets its key.
constexpr uint64_t MAX_EMPTY_POLLS = 10'000'000;

// Held through a shared pointer so that a callback may replace itself.
std::shared_ptr<std::function<void()>> callback;
std::vector<PortWrite> writes;
uint64_t retraceCount = 0;
uint64_t emptyPolls = 0;

void runCallback() {
    std::shared_ptr<std::function<void()>> current = callback;
    if (current) (*current)();
}

void pump() {
    runCallback();
    if (machine::keyWaiting()) emptyPolls = 0;
}

void present() {
    ++retraceCount;
    runCallback();
}

void waitForKey() {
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
    retraceCount = 0;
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

}  // namespace dos::headless
