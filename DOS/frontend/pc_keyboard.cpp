// The PC keyboard's places and code page 437.
#include "DOS/frontend/pc_keyboard.h"

#include <array>

#include "DOS/keys.h"

namespace dos::keyboard {
namespace {

using enum Group;
using enum Place;

// One entry for each Place, in the enum's order, so keyAt can index the table directly. Several
// places share a scan code: enter and keypadEnter, slash and keypadDivide, and each keypad digit
// with its grey cursor key. Their group sets them apart: a keypad key gives its digit in `plain`
// and 0 in `shifted`, while a noCharacter key gives no character at all.
constexpr Key KEYS[] = {
    {escape, SCAN_ESC, KEY_ESC, KEY_ESC, fixed},
    {digit1, 2, '1', '!', typing},
    {digit2, 3, '2', '@', typing},
    {digit3, 4, '3', '#', typing},
    {digit4, 5, '4', '$', typing},
    {digit5, 6, '5', '%', typing},
    {digit6, 7, '6', '^', typing},
    {digit7, 8, '7', '&', typing},
    {digit8, 9, '8', '*', typing},
    {digit9, 10, '9', '(', typing},
    {digit0, 11, '0', ')', typing},
    {minus, 12, '-', '_', typing},
    {equal, 13, '=', '+', typing},
    {backspace, SCAN_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, fixed},
    {tab, SCAN_TAB, KEY_TAB, KEY_EXTENDED, fixed},  // Shift+Tab has no character
    {q, 16, 'q', 'Q', typing},
    {w, 17, 'w', 'W', typing},
    {e, 18, 'e', 'E', typing},
    {r, 19, 'r', 'R', typing},
    {t, 20, 't', 'T', typing},
    {y, 21, 'y', 'Y', typing},
    {u, 22, 'u', 'U', typing},
    {i, 23, 'i', 'I', typing},
    {o, 24, 'o', 'O', typing},
    {p, 25, 'p', 'P', typing},
    {bracketLeft, 26, '[', '{', typing},
    {bracketRight, 27, ']', '}', typing},
    {enter, SCAN_ENTER, KEY_ENTER, KEY_ENTER, fixed},
    {a, 30, 'a', 'A', typing},
    {s, 31, 's', 'S', typing},
    {d, 32, 'd', 'D', typing},
    {f, 33, 'f', 'F', typing},
    {g, 34, 'g', 'G', typing},
    {h, 35, 'h', 'H', typing},
    {j, 36, 'j', 'J', typing},
    {k, 37, 'k', 'K', typing},
    {l, 38, 'l', 'L', typing},
    {semicolon, 39, ';', ':', typing},
    {quote, 40, '\'', '"', typing},
    {backquote, 41, '`', '~', typing},
    {backslash, 43, '\\', '|', typing},
    {z, 44, 'z', 'Z', typing},
    {x, 45, 'x', 'X', typing},
    {c, 46, 'c', 'C', typing},
    {v, 47, 'v', 'V', typing},
    {b, 48, 'b', 'B', typing},
    {n, 49, 'n', 'N', typing},
    {m, 50, 'm', 'M', typing},
    {comma, 51, ',', '<', typing},
    {period, 52, '.', '>', typing},
    {slash, 53, '/', '?', typing},
    {keypadMultiply, 55, '*', '*', fixed},
    {space, SCAN_SPACE, ' ', ' ', fixed},
    {f1, SCAN_F1, 0, 0, noCharacter},
    {f2, SCAN_F1 + 1, 0, 0, noCharacter},
    {f3, SCAN_F1 + 2, 0, 0, noCharacter},
    {f4, SCAN_F1 + 3, 0, 0, noCharacter},
    {f5, SCAN_F1 + 4, 0, 0, noCharacter},
    {f6, SCAN_F1 + 5, 0, 0, noCharacter},
    {f7, SCAN_F1 + 6, 0, 0, noCharacter},
    {f8, SCAN_F1 + 7, 0, 0, noCharacter},
    {f9, SCAN_F1 + 8, 0, 0, noCharacter},
    {f10, SCAN_F10, 0, 0, noCharacter},
    {keypad7, SCAN_HOME, '7', 0, keypad},
    {keypad8, SCAN_UP, '8', 0, keypad},
    {keypad9, SCAN_PAGE_UP, '9', 0, keypad},
    {keypadMinus, 74, '-', '-', fixed},
    {keypad4, SCAN_LEFT, '4', 0, keypad},
    {keypad5, SCAN_KEYPAD_MIDDLE, '5', 0, keypad},
    {keypad6, SCAN_RIGHT, '6', 0, keypad},
    {keypadPlus, 78, '+', '+', fixed},
    {keypad1, SCAN_END, '1', 0, keypad},
    {keypad2, SCAN_DOWN, '2', 0, keypad},
    {keypad3, SCAN_PAGE_DOWN, '3', 0, keypad},
    {keypad0, SCAN_INSERT, '0', 0, keypad},
    {keypadPeriod, SCAN_DELETE, '.', 0, keypad},
    // The key between the left Shift and Z on keyboards of 102 keys; a US
    // keyboard has none, and gives its backslash there.
    {intlBackslash, 86, '\\', '|', typing},
    {f11, SCAN_F11, 0, 0, noCharacter},
    {f12, SCAN_F12, 0, 0, noCharacter},
    {keypadEnter, SCAN_ENTER, KEY_ENTER, KEY_ENTER, fixed},
    {keypadDivide, 53, '/', '/', fixed},
    {home, SCAN_HOME, 0, 0, noCharacter},
    {up, SCAN_UP, 0, 0, noCharacter},
    {pageUp, SCAN_PAGE_UP, 0, 0, noCharacter},
    {left, SCAN_LEFT, 0, 0, noCharacter},
    {right, SCAN_RIGHT, 0, 0, noCharacter},
    {end, SCAN_END, 0, 0, noCharacter},
    {down, SCAN_DOWN, 0, 0, noCharacter},
    {pageDown, SCAN_PAGE_DOWN, 0, 0, noCharacter},
    {insert, SCAN_INSERT, 0, 0, noCharacter},
    {del, SCAN_DELETE, 0, 0, noCharacter},
};

static_assert(std::size(KEYS) == static_cast<size_t>(Place::count), "one key for every place");
// Together with the size check above, a missing, extra or misordered entry fails the build instead
// of making keyAt return the wrong key.
constexpr bool inPlaceOrder() {
    for (size_t i = 0; i < std::size(KEYS); ++i)
        if (static_cast<size_t>(KEYS[i].place) != i) return false;
    return true;
}
static_assert(inPlaceOrder(), "KEYS is indexed by place");

// Code page 437 from 128 on, as Unicode code points.
constexpr std::array<char32_t, 128> CP437_HIGH = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// `place` must be below Place::count; the index is not checked.
const Key& keyAt(Place place) { return KEYS[static_cast<size_t>(place)]; }

std::optional<Place> placeOfUsCharacter(uint8_t character) {
    // A newline in pushed text presses Enter, as on a keyboard.
    if (character == '\n') character = KEY_ENTER;
    // Only typing and fixed keys are searched, and the first match in table order wins. So '*'
    // gives digit8 (shifted) rather than keypadMultiply, '+' gives equal rather than keypadPlus,
    // and '\\' gives backslash rather than intlBackslash. Keypad digits are never returned.
    for (const Key& key : KEYS) {
        if (key.group != typing && key.group != fixed) continue;
        // Tab's `shifted` is KEY_EXTENDED; without the exclusion, a byte equal to KEY_EXTENDED
        // would map to tab.
        if (key.plain == character || (key.shifted == character && character != KEY_EXTENDED)) return key.place;
    }
    return std::nullopt;
}

std::optional<uint8_t> toCodePage437(char32_t character) {
    // Printable ASCII, 20h to 7Eh, keeps its value. Control characters and 7Fh fall through to the
    // table search, which never yields a byte below 80h, so they give nothing.
    if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
    // A linear search of the 128 upper entries: position i gives byte 80h + i.
    for (size_t i = 0; i < CP437_HIGH.size(); ++i)
        if (CP437_HIGH[i] == character) return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

// Works on Unicode code points, before any conversion to the code page. Example: 'q' (71h) gives
// 'Q' (51h), and é (E9h) gives É (C9h).
char32_t capitalOf(char32_t character) {
    if (character >= 'a' && character <= 'z') return character - 0x20;
    // Latin-1's small letters à to þ (but ÷) and Greek's α to ω (but ς)
    // have their capitals 32 code points below.
    if (character >= 0xE0 && character <= 0xFE && character != 0xF7) return character - 0x20;
    if (character >= 0x3B1 && character <= 0x3C9 && character != 0x3C2) return character - 0x20;
    // Capitals, digits, punctuation and letters outside these ranges come back unchanged.
    return character;
}

}  // namespace dos::keyboard
