// The key codes of DOS/keys.h are a PC's: DOS programs compare getch's
// results with these very numbers, so a changed value is a fault even when
// every user of the header agrees with it.
#include <gtest/gtest.h>

#include "DOS/keys.h"

namespace {

TEST(KeyCodes, AreThoseOfAPcKeyboard) {
    struct Code {
        const char* name;
        uint8_t value, pc;
    };
    const Code codes[] = {
        {"KEY_EXTENDED", dos::KEY_EXTENDED, 0},  {"KEY_BACKSPACE", dos::KEY_BACKSPACE, 8},
        {"KEY_TAB", dos::KEY_TAB, 9},            {"KEY_ENTER", dos::KEY_ENTER, 13},
        {"KEY_ESC", dos::KEY_ESC, 27},           {"SCAN_ESC", dos::SCAN_ESC, 1},
        {"SCAN_BACKSPACE", dos::SCAN_BACKSPACE, 14}, {"SCAN_TAB", dos::SCAN_TAB, 15},
        {"SCAN_ENTER", dos::SCAN_ENTER, 28},     {"SCAN_SPACE", dos::SCAN_SPACE, 57},
        {"SCAN_F1", dos::SCAN_F1, 59},           {"SCAN_F10", dos::SCAN_F10, 68},
        {"SCAN_HOME", dos::SCAN_HOME, 71},       {"SCAN_UP", dos::SCAN_UP, 72},
        {"SCAN_PAGE_UP", dos::SCAN_PAGE_UP, 73}, {"SCAN_LEFT", dos::SCAN_LEFT, 75},
        {"SCAN_KEYPAD_MIDDLE", dos::SCAN_KEYPAD_MIDDLE, 76}, {"SCAN_RIGHT", dos::SCAN_RIGHT, 77},
        {"SCAN_END", dos::SCAN_END, 79},         {"SCAN_DOWN", dos::SCAN_DOWN, 80},
        {"SCAN_PAGE_DOWN", dos::SCAN_PAGE_DOWN, 81}, {"SCAN_INSERT", dos::SCAN_INSERT, 82},
        {"SCAN_DELETE", dos::SCAN_DELETE, 83},   {"SCAN_F11", dos::SCAN_F11, 133},
        {"SCAN_F12", dos::SCAN_F12, 134},
    };
    for (const Code& c : codes) EXPECT_EQ(c.value, c.pc) << c.name;
}

}  // namespace
