// Input of the SDL2 window front end: the keyboard into the BIOS buffer, the
// pointer into the mouse driver, the close button into a quit request.
//
// A key's scan code comes from its position (SDL scancode, the PC key at
// that place on the keyboard) and its character from the keyboard layout in
// use (SDL keycode), as a DOS keyboard driver for that layout gives them: on
// a French keyboard the key labelled A, where a US keyboard has Q, gives 'a'
// with scan code 16. The mouse takes every button event as it comes, so a
// press and release in one batch of events still reach the mouse driver.
#include "DOS/sdl/input.h"

#include <cstdint>

#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl/video.h"

namespace dos::sdl::input {
namespace {

struct PcKey {
    SDL_Scancode key;
    uint8_t plain;    // character without Shift, 0 for none
    uint8_t shifted;  // character with Shift
    uint8_t scan;     // PC scan code
};

// The typing block's keys, each with the characters a US keyboard has on
// it: scan codes by position; characters from the layout in use, these
// standing in only where SDL names no character for the key.
constexpr PcKey TYPING_KEYS[] = {
    {SDL_SCANCODE_1, '1', '!', 2},
    {SDL_SCANCODE_2, '2', '@', 3},
    {SDL_SCANCODE_3, '3', '#', 4},
    {SDL_SCANCODE_4, '4', '$', 5},
    {SDL_SCANCODE_5, '5', '%', 6},
    {SDL_SCANCODE_6, '6', '^', 7},
    {SDL_SCANCODE_7, '7', '&', 8},
    {SDL_SCANCODE_8, '8', '*', 9},
    {SDL_SCANCODE_9, '9', '(', 10},
    {SDL_SCANCODE_0, '0', ')', 11},
    {SDL_SCANCODE_MINUS, '-', '_', 12},
    {SDL_SCANCODE_EQUALS, '=', '+', 13},
    {SDL_SCANCODE_Q, 'q', 'Q', 16},
    {SDL_SCANCODE_W, 'w', 'W', 17},
    {SDL_SCANCODE_E, 'e', 'E', 18},
    {SDL_SCANCODE_R, 'r', 'R', 19},
    {SDL_SCANCODE_T, 't', 'T', 20},
    {SDL_SCANCODE_Y, 'y', 'Y', 21},
    {SDL_SCANCODE_U, 'u', 'U', 22},
    {SDL_SCANCODE_I, 'i', 'I', 23},
    {SDL_SCANCODE_O, 'o', 'O', 24},
    {SDL_SCANCODE_P, 'p', 'P', 25},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 26},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 27},
    {SDL_SCANCODE_A, 'a', 'A', 30},
    {SDL_SCANCODE_S, 's', 'S', 31},
    {SDL_SCANCODE_D, 'd', 'D', 32},
    {SDL_SCANCODE_F, 'f', 'F', 33},
    {SDL_SCANCODE_G, 'g', 'G', 34},
    {SDL_SCANCODE_H, 'h', 'H', 35},
    {SDL_SCANCODE_J, 'j', 'J', 36},
    {SDL_SCANCODE_K, 'k', 'K', 37},
    {SDL_SCANCODE_L, 'l', 'L', 38},
    {SDL_SCANCODE_SEMICOLON, ';', ':', 39},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"', 40},
    {SDL_SCANCODE_GRAVE, '`', '~', 41},
    {SDL_SCANCODE_BACKSLASH, '\\', '|', 43},
    {SDL_SCANCODE_Z, 'z', 'Z', 44},
    {SDL_SCANCODE_X, 'x', 'X', 45},
    {SDL_SCANCODE_C, 'c', 'C', 46},
    {SDL_SCANCODE_V, 'v', 'V', 47},
    {SDL_SCANCODE_B, 'b', 'B', 48},
    {SDL_SCANCODE_N, 'n', 'N', 49},
    {SDL_SCANCODE_M, 'm', 'M', 50},
    {SDL_SCANCODE_COMMA, ',', '<', 51},
    {SDL_SCANCODE_PERIOD, '.', '>', 52},
    {SDL_SCANCODE_SLASH, '/', '?', 53},
};

// Other keys with a character, the same on every layout.
constexpr PcKey CHARACTER_KEYS[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESC, KEY_ESC, SCAN_ESC},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, SCAN_BACKSPACE},
    {SDL_SCANCODE_RETURN, KEY_ENTER, KEY_ENTER, SCAN_ENTER},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*', 55},
    {SDL_SCANCODE_SPACE, ' ', ' ', SCAN_SPACE},
    {SDL_SCANCODE_KP_MINUS, '-', '-', 74},
    {SDL_SCANCODE_KP_PLUS, '+', '+', 78},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER, KEY_ENTER, SCAN_ENTER},
    {SDL_SCANCODE_KP_DIVIDE, '/', '/', 53},
};

// Keys without a character: getch gives 0, then the scan code.
constexpr PcKey EXTENDED_KEYS[] = {
    {SDL_SCANCODE_F1, 0, 0, SCAN_F1},          {SDL_SCANCODE_F2, 0, 0, SCAN_F1 + 1},
    {SDL_SCANCODE_F3, 0, 0, SCAN_F1 + 2},      {SDL_SCANCODE_F4, 0, 0, SCAN_F1 + 3},
    {SDL_SCANCODE_F5, 0, 0, SCAN_F1 + 4},      {SDL_SCANCODE_F6, 0, 0, SCAN_F1 + 5},
    {SDL_SCANCODE_F7, 0, 0, SCAN_F1 + 6},      {SDL_SCANCODE_F8, 0, 0, SCAN_F1 + 7},
    {SDL_SCANCODE_F9, 0, 0, SCAN_F1 + 8},      {SDL_SCANCODE_F10, 0, 0, SCAN_F10},
    {SDL_SCANCODE_F11, 0, 0, SCAN_F11},        {SDL_SCANCODE_F12, 0, 0, SCAN_F12},
    {SDL_SCANCODE_HOME, 0, 0, SCAN_HOME},      {SDL_SCANCODE_UP, 0, 0, SCAN_UP},
    {SDL_SCANCODE_PAGEUP, 0, 0, SCAN_PAGE_UP}, {SDL_SCANCODE_LEFT, 0, 0, SCAN_LEFT},
    {SDL_SCANCODE_RIGHT, 0, 0, SCAN_RIGHT},    {SDL_SCANCODE_END, 0, 0, SCAN_END},
    {SDL_SCANCODE_DOWN, 0, 0, SCAN_DOWN},      {SDL_SCANCODE_PAGEDOWN, 0, 0, SCAN_PAGE_DOWN},
    {SDL_SCANCODE_INSERT, 0, 0, SCAN_INSERT},  {SDL_SCANCODE_DELETE, 0, 0, SCAN_DELETE},
};

// The keypad's digit keys: digits with Num Lock, cursor keys without.
constexpr PcKey KEYPAD_KEYS[] = {
    {SDL_SCANCODE_KP_7, '7', 0, SCAN_HOME},
    {SDL_SCANCODE_KP_8, '8', 0, SCAN_UP},
    {SDL_SCANCODE_KP_9, '9', 0, SCAN_PAGE_UP},
    {SDL_SCANCODE_KP_4, '4', 0, SCAN_LEFT},
    {SDL_SCANCODE_KP_5, '5', 0, SCAN_KEYPAD_MIDDLE},
    {SDL_SCANCODE_KP_6, '6', 0, SCAN_RIGHT},
    {SDL_SCANCODE_KP_1, '1', 0, SCAN_END},
    {SDL_SCANCODE_KP_2, '2', 0, SCAN_DOWN},
    {SDL_SCANCODE_KP_3, '3', 0, SCAN_PAGE_DOWN},
    {SDL_SCANCODE_KP_0, '0', 0, SCAN_INSERT},
    {SDL_SCANCODE_KP_PERIOD, '.', 0, SCAN_DELETE},
};

template <size_t N>
const PcKey* find(const PcKey (&table)[N], SDL_Scancode key) {
    for (const PcKey& entry : table)
        if (entry.key == key) return &entry;
    return nullptr;
}

bool isLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// Latin-1 characters a keyboard layout puts on a key, at their place in the
// PC's character set (code page 437): what a DOS keyboard driver for that
// layout gives.
struct PcCharacter {
    uint16_t unicode;
    uint8_t pc;
};

constexpr PcCharacter PC_CHARACTERS[] = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85},
    {0xE5, 0x86}, {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B},
    {0xEE, 0x8C}, {0xEC, 0x8D}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91},
    {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97},
    {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D},
    {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4}, {0xD1, 0xA5},
    {0xAA, 0xA6}, {0xBA, 0xA7}, {0xBF, 0xA8}, {0xAC, 0xAA}, {0xBD, 0xAB}, {0xBC, 0xAC},
    {0xA1, 0xAD}, {0xAB, 0xAE}, {0xBB, 0xAF}, {0xDF, 0xE1}, {0xB5, 0xE6}, {0xB1, 0xF1},
    {0xF7, 0xF6}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB2, 0xFD},
};

// The character the layout puts on a key (its keycode), in the PC's
// character set: 0 when it has none there, -1 when the keycode is no
// character at all (a key SDL names by position only).
int layoutCharacter(SDL_Keycode sym) {
    if (sym > ' ' && sym < 0x7F) return static_cast<int>(sym);
    for (const PcCharacter& c : PC_CHARACTERS)
        if (c.unicode == sym) return c.pc;
    if (sym > 0x7F && sym < SDLK_SCANCODE_MASK) return 0;
    return -1;
}

// A key of the typing block: its character from the layout, with Shift,
// Caps Lock, Ctrl and Alt as the keyboard driver applies them.
uint8_t typedCharacter(const PcKey& position, const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const int fromLayout = layoutCharacter(key.sym);
    if (fromLayout < 0) {
        // No character from the layout (a key SDL names by position only):
        // the character a US keyboard has there.
        if (!isLetter(position.plain)) return shift ? position.shifted : position.plain;
    }
    const uint8_t plain = fromLayout < 0 ? position.plain : static_cast<uint8_t>(fromLayout);
    if (isLetter(plain)) {
        if ((key.mod & KMOD_ALT) != 0) return 0;                            // Alt+A is 0, then its scan code
        if ((key.mod & KMOD_CTRL) != 0) return static_cast<uint8_t>(plain & 0x1F);  // Ctrl+A is 1
        const bool upper = shift != ((key.mod & KMOD_CAPS) != 0);
        return upper ? static_cast<uint8_t>(plain - 'a' + 'A') : plain;
    }
    if (!shift) return plain;
    // SDL tells the layout's unshifted character only. Where the layout has
    // the US character on the key, its shifted one is the US keyboard's too;
    // elsewhere the unshifted character stands (NOTES.md).
    return plain == position.plain ? position.shifted : plain;
}

// A point of the window in the driver's units: x in half pixels 0..639, y
// in rows 0..199; the letterbox bands clamp to the edges.
void moveTo(int windowX, int windowY) {
    int x = 0, y = 0;
    video::pointerToDriver(windowX, windowY, &x, &y);
    machine::moveMouse(x, y);
}

uint16_t driverButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

// Each press and release with its own place, in the order they came: the
// driver then reports a press even when its release came in the same batch.
uint16_t buttonsDown = 0;

void takeButton(const SDL_MouseButtonEvent& event) {
    const uint16_t button = driverButton(event.button);
    if (button == 0) return;
    moveTo(event.x, event.y);
    if (event.state == SDL_PRESSED)
        buttonsDown |= button;
    else
        buttonsDown &= static_cast<uint16_t>(~button);
    machine::setMouseButtons(buttonsDown);
}

void takeKey(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    // Alt+Enter and F11 switch full screen; the program never sees them.
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if ((enter && (key.mod & KMOD_ALT)) || key.scancode == SDL_SCANCODE_F11) {
        if (!event.repeat) video::toggleFullScreen();
        return;
    }
    uint8_t character = 0, scanCode = 0;
    if (translateKey(key, &character, &scanCode)) machine::pushKey(character, scanCode);
}

}  // namespace

bool translateKey(const SDL_Keysym& key, uint8_t* character, uint8_t* scanCode) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;

    if (const PcKey* entry = find(TYPING_KEYS, key.scancode)) {
        *character = typedCharacter(*entry, key);
        *scanCode = entry->scan;
        return true;
    }
    if (const PcKey* entry = find(CHARACTER_KEYS, key.scancode)) {
        *character = shift ? entry->shifted : entry->plain;
        *scanCode = entry->scan;
        return true;
    }
    if (key.scancode == SDL_SCANCODE_TAB) {
        *character = shift ? KEY_EXTENDED : KEY_TAB;  // Shift+Tab has no character
        *scanCode = SCAN_TAB;
        return true;
    }
    if (const PcKey* entry = find(KEYPAD_KEYS, key.scancode)) {
        bool digits = (key.mod & KMOD_NUM) != 0;
        if (!digits && entry->scan == SCAN_KEYPAD_MIDDLE) return false;
        *character = digits ? entry->plain : 0;
        *scanCode = entry->scan;
        return true;
    }
    if (const PcKey* entry = find(EXTENDED_KEYS, key.scancode)) {
        *character = 0;
        *scanCode = entry->scan;
        return true;
    }
    return false;
}

void reset() { buttonsDown = 0; }

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            machine::requestQuit();
            break;
        case SDL_KEYDOWN:
            takeKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            moveTo(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            takeButton(event.button);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    machine::requestQuit();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    video::invalidate();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

}  // namespace dos::sdl::input
