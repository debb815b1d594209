// The browser's key presses as a PC keyboard driver reports them: the
// character from the layout (KeyboardEvent.key) and the scan code from the
// key's position (KeyboardEvent.code), so that a French or German player
// types the letters printed on the keys while a program that looks at scan
// codes finds each key where a US keyboard has it.
#include "DOS/web/keys.h"

#include <cstddef>

#include "DOS/frontend/pc_keyboard.h"
#include "DOS/keys.h"

namespace dos::web {
namespace {

using keyboard::Place;

// KeyboardEvent.code of each place on the keyboard.
struct CodePlace {
    std::string_view code;
    Place place;
};

constexpr CodePlace PLACES[] = {
    {"Escape", Place::escape},         {"Digit1", Place::digit1},         {"Digit2", Place::digit2},
    {"Digit3", Place::digit3},         {"Digit4", Place::digit4},         {"Digit5", Place::digit5},
    {"Digit6", Place::digit6},         {"Digit7", Place::digit7},         {"Digit8", Place::digit8},
    {"Digit9", Place::digit9},         {"Digit0", Place::digit0},         {"Minus", Place::minus},
    {"Equal", Place::equal},           {"Backspace", Place::backspace},   {"Tab", Place::tab},
    {"KeyQ", Place::q},                {"KeyW", Place::w},                {"KeyE", Place::e},
    {"KeyR", Place::r},                {"KeyT", Place::t},                {"KeyY", Place::y},
    {"KeyU", Place::u},                {"KeyI", Place::i},                {"KeyO", Place::o},
    {"KeyP", Place::p},                {"BracketLeft", Place::bracketLeft}, {"BracketRight", Place::bracketRight},
    {"Enter", Place::enter},           {"KeyA", Place::a},                {"KeyS", Place::s},
    {"KeyD", Place::d},                {"KeyF", Place::f},                {"KeyG", Place::g},
    {"KeyH", Place::h},                {"KeyJ", Place::j},                {"KeyK", Place::k},
    {"KeyL", Place::l},                {"Semicolon", Place::semicolon},   {"Quote", Place::quote},
    {"Backquote", Place::backquote},   {"Backslash", Place::backslash},   {"KeyZ", Place::z},
    {"KeyX", Place::x},                {"KeyC", Place::c},                {"KeyV", Place::v},
    {"KeyB", Place::b},                {"KeyN", Place::n},                {"KeyM", Place::m},
    {"Comma", Place::comma},           {"Period", Place::period},         {"Slash", Place::slash},
    {"NumpadMultiply", Place::keypadMultiply}, {"Space", Place::space},   {"F1", Place::f1},
    {"F2", Place::f2},                 {"F3", Place::f3},                 {"F4", Place::f4},
    {"F5", Place::f5},                 {"F6", Place::f6},                 {"F7", Place::f7},
    {"F8", Place::f8},                 {"F9", Place::f9},                 {"F10", Place::f10},
    {"Numpad7", Place::keypad7},       {"Numpad8", Place::keypad8},       {"Numpad9", Place::keypad9},
    {"NumpadSubtract", Place::keypadMinus}, {"Numpad4", Place::keypad4},  {"Numpad5", Place::keypad5},
    {"Numpad6", Place::keypad6},       {"NumpadAdd", Place::keypadPlus},  {"Numpad1", Place::keypad1},
    {"Numpad2", Place::keypad2},       {"Numpad3", Place::keypad3},       {"Numpad0", Place::keypad0},
    {"NumpadDecimal", Place::keypadPeriod}, {"IntlBackslash", Place::intlBackslash}, {"F11", Place::f11},
    {"F12", Place::f12},               {"NumpadEnter", Place::keypadEnter}, {"NumpadDivide", Place::keypadDivide},
    {"Home", Place::home},             {"ArrowUp", Place::up},            {"PageUp", Place::pageUp},
    {"ArrowLeft", Place::left},        {"ArrowRight", Place::right},      {"End", Place::end},
    {"ArrowDown", Place::down},        {"PageDown", Place::pageDown},     {"Insert", Place::insert},
    {"Delete", Place::del},
};

// KeyboardEvent.key names of the keys a program reads that type no
// printable character, with the place such a key has where the press tells
// none. The keypad's keys give the cursor keys' names when Num Lock is off.
// Function keys stay the browser's.
constexpr CodePlace NAMED_KEYS[] = {
    {"Escape", Place::escape}, {"Backspace", Place::backspace}, {"Tab", Place::tab},
    {"Enter", Place::enter},   {"Home", Place::home},           {"ArrowUp", Place::up},
    {"PageUp", Place::pageUp}, {"ArrowLeft", Place::left},      {"ArrowRight", Place::right},
    {"End", Place::end},       {"ArrowDown", Place::down},      {"PageDown", Place::pageDown},
    {"Insert", Place::insert}, {"Delete", Place::del},
};

template <size_t N>
std::optional<Place> find(const CodePlace (&table)[N], std::string_view name) {
    for (const CodePlace& entry : table)
        if (entry.code == name) return entry.place;
    return std::nullopt;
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

}  // namespace

std::optional<PcKey> translateKey(std::string_view key, std::string_view code,
                                  uint8_t modifiers) {
    // Some systems report AltGr as Ctrl and Alt together; AltGr types.
    const bool altGraph = (modifiers & MODIFIER_ALT_GRAPH) != 0;
    if ((modifiers & MODIFIER_META) != 0) return std::nullopt;
    if (!altGraph && (modifiers & (MODIFIER_CTRL | MODIFIER_ALT)) != 0) return std::nullopt;

    const std::optional<Place> place = find(PLACES, code);
    const std::optional<uint8_t> position =
        place ? std::optional<uint8_t>(keyboard::keyAt(*place).scanCode) : std::nullopt;
    if (const std::optional<Place> named = find(NAMED_KEYS, key)) {
        const keyboard::Key& pc = keyboard::keyAt(*named);
        const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
        // Such a key's character is the same on every layout.
        const uint8_t character = pc.group == keyboard::Group::fixed ? (shift ? pc.shifted : pc.plain) : KEY_EXTENDED;
        return PcKey{character, position.value_or(pc.scanCode)};
    }
    const std::optional<char32_t> codePoint = singleCodePoint(key);
    if (!codePoint) return std::nullopt;  // "Shift", "F5", "Dead", "Clear", ...
    const std::optional<uint8_t> character = keyboard::toCodePage437(*codePoint);
    if (!character) return std::nullopt;
    // A character typed without a known key position (an on-screen
    // keyboard) comes with scan code 0, as Alt and the keypad's digits give.
    return PcKey{*character, position.value_or(0)};
}

}  // namespace dos::web
