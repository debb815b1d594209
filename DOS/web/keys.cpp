// The browser's key presses as a PC keyboard driver reports them: the
// character from the layout (KeyboardEvent.key) and the scan code from the
// key's position (KeyboardEvent.code), so that a French or German player
// types the letters printed on the keys while a program that looks at scan
// codes finds each key where a US keyboard has it.
#include "DOS/web/keys.h"

#include <array>
#include <cstddef>

#include "DOS/keys.h"

namespace dos::web {
namespace {

struct Position {
    std::string_view code;
    uint8_t scanCode;
};

// KeyboardEvent.code of every key a PC program can read, with its scan code.
constexpr Position POSITIONS[] = {
    {"Escape", 1},        {"Digit1", 2},        {"Digit2", 3},         {"Digit3", 4},
    {"Digit4", 5},        {"Digit5", 6},        {"Digit6", 7},         {"Digit7", 8},
    {"Digit8", 9},        {"Digit9", 10},       {"Digit0", 11},        {"Minus", 12},
    {"Equal", 13},        {"Backspace", 14},    {"Tab", 15},           {"KeyQ", 16},
    {"KeyW", 17},         {"KeyE", 18},         {"KeyR", 19},          {"KeyT", 20},
    {"KeyY", 21},         {"KeyU", 22},         {"KeyI", 23},          {"KeyO", 24},
    {"KeyP", 25},         {"BracketLeft", 26},  {"BracketRight", 27},  {"Enter", 28},
    {"KeyA", 30},         {"KeyS", 31},         {"KeyD", 32},          {"KeyF", 33},
    {"KeyG", 34},         {"KeyH", 35},         {"KeyJ", 36},          {"KeyK", 37},
    {"KeyL", 38},         {"Semicolon", 39},    {"Quote", 40},         {"Backquote", 41},
    {"Backslash", 43},    {"KeyZ", 44},         {"KeyX", 45},          {"KeyC", 46},
    {"KeyV", 47},         {"KeyB", 48},         {"KeyN", 49},          {"KeyM", 50},
    {"Comma", 51},        {"Period", 52},       {"Slash", 53},         {"NumpadMultiply", 55},
    {"Space", 57},        {"Numpad7", 71},      {"Numpad8", 72},       {"Numpad9", 73},
    {"NumpadSubtract", 74}, {"Numpad4", 75},    {"Numpad5", 76},       {"Numpad6", 77},
    {"NumpadAdd", 78},    {"Numpad1", 79},      {"Numpad2", 80},       {"Numpad3", 81},
    {"Numpad0", 82},      {"NumpadDecimal", 83}, {"IntlBackslash", 86}, {"NumpadEnter", 28},
    {"NumpadDivide", 53}, {"Home", 71},         {"ArrowUp", 72},       {"PageUp", 73},
    {"ArrowLeft", 75},    {"ArrowRight", 77},   {"End", 79},           {"ArrowDown", 80},
    {"PageDown", 81},     {"Insert", 82},       {"Delete", 83},
};

struct NamedKey {
    std::string_view key;
    uint8_t character;  // 0: getch gives 0, then the scan code
    uint8_t scanCode;   // where the key has no known position
};

// KeyboardEvent.key names of the keys without a printable character. The
// keypad's keys give these names when Num Lock is off.
constexpr NamedKey NAMED_KEYS[] = {
    {"Escape", KEY_ESC, SCAN_ESC},
    {"Backspace", KEY_BACKSPACE, SCAN_BACKSPACE},
    {"Tab", KEY_TAB, SCAN_TAB},
    {"Enter", KEY_ENTER, SCAN_ENTER},
    {"Home", KEY_EXTENDED, SCAN_HOME},
    {"ArrowUp", KEY_EXTENDED, SCAN_UP},
    {"PageUp", KEY_EXTENDED, SCAN_PAGE_UP},
    {"ArrowLeft", KEY_EXTENDED, SCAN_LEFT},
    {"ArrowRight", KEY_EXTENDED, SCAN_RIGHT},
    {"End", KEY_EXTENDED, SCAN_END},
    {"ArrowDown", KEY_EXTENDED, SCAN_DOWN},
    {"PageDown", KEY_EXTENDED, SCAN_PAGE_DOWN},
    {"Insert", KEY_EXTENDED, SCAN_INSERT},
    {"Delete", KEY_EXTENDED, SCAN_DELETE},
};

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

std::optional<uint8_t> scanCodeAt(std::string_view code) {
    for (const Position& position : POSITIONS)
        if (position.code == code) return position.scanCode;
    return std::nullopt;
}

const NamedKey* namedKey(std::string_view key) {
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key) return &named;
    return nullptr;
}

// The one code point `text` holds in UTF-8; nothing for an empty text,
// several characters (a key name) or a malformed sequence.
std::optional<char32_t> singleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() != length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

// The code page 437 byte of a printable character.
std::optional<uint8_t> toCodePage437(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
    for (size_t i = 0; i < CP437_HIGH.size(); ++i)
        if (CP437_HIGH[i] == character) return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

}  // namespace

std::optional<PcKey> translateKey(std::string_view key, std::string_view code,
                                  uint8_t modifiers) {
    // Some systems report AltGr as Ctrl and Alt together; AltGr types.
    const bool altGraph = (modifiers & MODIFIER_ALT_GRAPH) != 0;
    if ((modifiers & MODIFIER_META) != 0) return std::nullopt;
    if (!altGraph && (modifiers & (MODIFIER_CTRL | MODIFIER_ALT)) != 0) return std::nullopt;

    const std::optional<uint8_t> position = scanCodeAt(code);
    if (const NamedKey* named = namedKey(key)) {
        uint8_t character = named->character;
        if (named->key == "Tab" && (modifiers & MODIFIER_SHIFT) != 0) character = KEY_EXTENDED;
        return PcKey{character, position.value_or(named->scanCode)};
    }
    const std::optional<char32_t> codePoint = singleCodePoint(key);
    if (!codePoint) return std::nullopt;  // "Shift", "F5", "Dead", "Clear", ...
    const std::optional<uint8_t> character = toCodePage437(*codePoint);
    if (!character) return std::nullopt;
    // A character typed without a known key position (an on-screen
    // keyboard) comes with scan code 0, as Alt and the keypad's digits give.
    return PcKey{*character, position.value_or(0)};
}

}  // namespace dos::web
