// The BIOS keyboard buffer and the console library's kbhit and getch.
#include "DOS/core.h"

namespace dos::core {
namespace {

struct Key {
    uint8_t character;
    uint8_t scanCode;
};

Key buffer[machine::KEYBOARD_BUFFER_SIZE];
int head = 0;
int count = 0;
// getch gave 0 for a key without a character; its scan code comes next.
int pendingScanCode = -1;

}  // namespace

void resetKeyboard() {
    head = count = 0;
    pendingScanCode = -1;
}

}  // namespace dos::core

namespace dos::machine {

bool pushKey(uint8_t character, uint8_t scanCode) {
    using namespace core;
    if (count == KEYBOARD_BUFFER_SIZE) return false;
    buffer[(head + count) % KEYBOARD_BUFFER_SIZE] = {character, scanCode};
    ++count;
    return true;
}

bool keyWaiting() {
    return core::count > 0 || core::pendingScanCode >= 0;
}

}  // namespace dos::machine

namespace dos {

int kbhit() {
    core::pollInput();
    return machine::keyWaiting() ? 1 : 0;
}

int getch() {
    using namespace core;
    pollInput();
    if (pendingScanCode >= 0) {
        int scan = pendingScanCode;
        pendingScanCode = -1;
        return scan;
    }
    while (count == 0) {
        if (frontEnd && frontEnd->waitForKey) frontEnd->waitForKey();
        pollInput();
    }
    Key key = buffer[head];
    head = (head + 1) % machine::KEYBOARD_BUFFER_SIZE;
    --count;
    if (key.character == 0) {
        pendingScanCode = key.scanCode;
        return 0;
    }
    return key.character;
}

}  // namespace dos
