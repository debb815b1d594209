// The browser front end's key table: what a page's key press means to a PC
// program. Plain C++, so the table is tested without a browser.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dos::web {

// Modifier bits of a key press, as the page reports them.
enum KeyModifier : uint8_t {
    MODIFIER_SHIFT = 1,
    MODIFIER_CTRL = 2,
    MODIFIER_ALT = 4,
    MODIFIER_META = 8,
    MODIFIER_ALT_GRAPH = 16,  // AltGr: the layout's third level, not a shortcut
};

struct PcKey {
    uint8_t character;  // code page 437; 0 for a key without one
    uint8_t scanCode;   // the key's position on a PC keyboard
};

// The PC key for a press with KeyboardEvent.key `key` (the layout's
// character, or a key name such as "Escape") and KeyboardEvent.code `code`
// (the key's position, such as "KeyQ"). Nothing when the key means nothing
// to a PC program, or belongs to the browser: lone modifiers, function
// keys, dead keys, characters outside code page 437, and combinations with
// Ctrl, Alt or Meta (reload, close, zoom, menus) unless AltGr makes them a
// character.
std::optional<PcKey> translateKey(std::string_view key, std::string_view code,
                                  uint8_t modifiers);

}  // namespace dos::web
