// The BIOS keyboard buffer and the console library's kbhit and getch.
#include "DOS/machine/core.h"

namespace dos::core {
namespace {

struct Key {
    uint8_t character;
    uint8_t scanCode;
};

// The BIOS keyboard buffer, a ring of keys, and getch's half-taken key.
struct Keyboard {
    Key buffer[machine::KEYBOARD_BUFFER_SIZE] = {};
    int head = 0;   // the oldest key
    int count = 0;  // keys waiting
    // getch gave 0 for a key without a character; its scan code comes next.
    int pendingScanCode = -1;
    uint64_t reads = 0;  // kbhit and getch calls
};

Keyboard keyboard;

}  // namespace

void resetKeyboard() {
    keyboard = Keyboard{};
}

}  // namespace dos::core

namespace dos::machine {

// Keys wait until the program takes them; a full buffer loses the new key,
// as the BIOS does (NOTES.md).
bool pushKey(uint8_t character, uint8_t scanCode) {
    core::Keyboard& k = core::keyboard;
    if (k.count == KEYBOARD_BUFFER_SIZE) return false;
    k.buffer[(k.head + k.count) % KEYBOARD_BUFFER_SIZE] = {character, scanCode};
    ++k.count;
    return true;
}

bool keyWaiting() {
    return core::keyboard.count > 0 || core::keyboard.pendingScanCode >= 0;
}

uint64_t keyboardReads() {
    return core::keyboard.reads;
}

}  // namespace dos::machine

namespace dos {

int kbhit() {
    ++core::keyboard.reads;
    core::pollInput();
    return machine::keyWaiting() ? 1 : 0;
}

int getch() {
    using namespace core;
    ++keyboard.reads;
    pollInput();
    if (keyboard.pendingScanCode >= 0) {
        int scan = keyboard.pendingScanCode;
        keyboard.pendingScanCode = -1;
        return scan;
    }
    while (keyboard.count == 0) {
        if (frontEnd && frontEnd->waitForKey) frontEnd->waitForKey();
        pollInput();
    }
    Key key = keyboard.buffer[keyboard.head];
    keyboard.head = (keyboard.head + 1) % machine::KEYBOARD_BUFFER_SIZE;
    --keyboard.count;
    if (key.character == 0) {
        keyboard.pendingScanCode = key.scanCode;
        return 0;
    }
    return key.character;
}

}  // namespace dos
