// The key codes getch() returns, named once for every program, front end
// and test of the machine.
//
// A key with a character gives that character. A key without one (an arrow,
// a function key) gives KEY_EXTENDED first and its scan code on the next
// call. The BIOS keyboard buffer holds each key as a (character, scan code)
// pair; the scan codes here are those of a PC keyboard's keys.
#pragma once

#include <cstdint>

namespace dos {

// Characters.
constexpr uint8_t KEY_EXTENDED = 0;  // a key without a character: its scan code follows
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_TAB = 9;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 27;

// Scan codes of keys with a character.
constexpr uint8_t SCAN_ESC = 1;
constexpr uint8_t SCAN_BACKSPACE = 14;
constexpr uint8_t SCAN_TAB = 15;
constexpr uint8_t SCAN_ENTER = 28;
constexpr uint8_t SCAN_SPACE = 57;

// Scan codes of keys without one, as getch gives them after KEY_EXTENDED.
constexpr uint8_t SCAN_F1 = 59;
constexpr uint8_t SCAN_F10 = 68;
constexpr uint8_t SCAN_HOME = 71;
constexpr uint8_t SCAN_UP = 72;
constexpr uint8_t SCAN_PAGE_UP = 73;
constexpr uint8_t SCAN_LEFT = 75;
constexpr uint8_t SCAN_KEYPAD_MIDDLE = 76;
constexpr uint8_t SCAN_RIGHT = 77;
constexpr uint8_t SCAN_END = 79;
constexpr uint8_t SCAN_DOWN = 80;
constexpr uint8_t SCAN_PAGE_DOWN = 81;
constexpr uint8_t SCAN_INSERT = 82;
constexpr uint8_t SCAN_DELETE = 83;
constexpr uint8_t SCAN_F11 = 133;
constexpr uint8_t SCAN_F12 = 134;

}  // namespace dos
