// The PC keyboard every front end feeds the BIOS keyboard buffer from: each
// key by its place, with the scan code of that place and the characters a
// US keyboard has there, and code page 437, the PC's character set. A front
// end keeps only its own column: which of its native keys (SDL's scancodes,
// a page's KeyboardEvent.code names) stands at which place.
//
// A DOS keyboard driver for a layout gives a key's scan code from its place
// and its character from the layout: the front ends do the same, taking the
// character from the layout in use where the host tells it, and the US
// characters here where it does not.
#pragma once

#include <cstdint>
#include <optional>

namespace dos::keyboard {

// What a key gives a program.
enum class Group : uint8_t {
    typing,     // a character from the layout; Shift, Caps Lock, Ctrl and Alt apply
    fixed,      // the same character on every layout (Esc, Enter, Space, the keypad's operators)
    keypad,     // a digit with Num Lock, a cursor key (no character) without
    noCharacter // getch gives 0, then the scan code (arrows, F1...)
};

// Every place on the keyboard a PC program can read.
enum class Place : uint8_t {
    escape, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0, minus, equal,
    backspace, tab, q, w, e, r, t, y, u, i, o, p, bracketLeft, bracketRight, enter,
    a, s, d, f, g, h, j, k, l, semicolon, quote, backquote, backslash,
    z, x, c, v, b, n, m, comma, period, slash, keypadMultiply, space,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
    keypad7, keypad8, keypad9, keypadMinus, keypad4, keypad5, keypad6, keypadPlus,
    keypad1, keypad2, keypad3, keypad0, keypadPeriod, intlBackslash, f11, f12,
    keypadEnter, keypadDivide, home, up, pageUp, left, right, end, down, pageDown, insert, del,
    count
};

struct Key {
    Place place;
    uint8_t scanCode;
    uint8_t plain;    // US character without Shift; the digit of a keypad key; 0 for none
    uint8_t shifted;  // US character with Shift
    Group group;
};

// The key at `place`.
const Key& keyAt(Place place);

// The key a US keyboard types `character` on, with or without Shift
// (Escape, Backspace, Tab and Enter included); nothing for other characters.
std::optional<Place> placeOfUsCharacter(uint8_t character);

// The code page 437 byte of a character (a Unicode code point), from space
// on: ASCII as it is, the rest of the page's printable characters (accented
// letters, Greek letters, symbols, box drawing) at their place in it;
// nothing for a character the page does not have.
std::optional<uint8_t> toCodePage437(char32_t character);

// The capital of a small letter the code page has (a..z, é, ñ, α...), in
// Unicode; the character itself when it has none.
char32_t capitalOf(char32_t character);

}  // namespace dos::keyboard
