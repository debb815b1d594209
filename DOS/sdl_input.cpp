// Input of the SDL2 window front end: the keyboard into the BIOS buffer, the
// pointer into the mouse driver, the close button into a quit request.
//
// Keys are taken by their position on a US keyboard (SDL scancodes) and given
// the character and PC scan code that key has there, with its shifted form.
#include "DOS/sdl_input.h"

#include <cstdint>

#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl_video.h"

namespace dos::sdl::input {
namespace {

// One row of the key tables: an SDL key position and what a PC keyboard gives for it. In the
// keypad table, plain is the digit given with Num Lock on.
struct PcKey {
    SDL_Scancode key;
    uint8_t plain;    // character without Shift, 0 for none
    uint8_t shifted;  // character with Shift
    uint8_t scan;     // PC scan code
};

// Keys with a character. Letters follow Caps Lock as well as Shift.
constexpr PcKey CHARACTER_KEYS[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESC, KEY_ESC, SCAN_ESC},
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
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, SCAN_BACKSPACE},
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
    {SDL_SCANCODE_RETURN, KEY_ENTER, KEY_ENTER, SCAN_ENTER},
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

// Linear search in which the first match wins. It returns null when the scancode is not in the
// table. Each key press may search up to three tables in turn.
template <size_t N>
const PcKey* find(const PcKey (&table)[N], SDL_Scancode key) {
    for (const PcKey& entry : table)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Only lowercase plain characters count, so Caps Lock and Ctrl change letter keys alone; digits
// and punctuation ignore them.
bool isLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// The pointer's place in the window, in the driver's units: x in half
// pixels 0..639, y in rows 0..199; the letterbox bands clamp to the edges.
void takeMouse() {
    // With no window there are no window coordinates to map, so the driver is not called and keeps
    // what it had.
    if (!video::handle()) return;
    int windowX = 0, windowY = 0;
    // The current pointer state is read rather than the event's own fields, so motion and button
    // events all take one path and report the buttons as they are now.
    uint32_t state = SDL_GetMouseState(&windowX, &windowY);
    int x = 0, y = 0;
    video::pointerToDriver(windowX, windowY, &x, &y);
    uint16_t buttons = 0;
    // Driver bit order is left bit 0, right bit 1, middle bit 2; for example, left and right held
    // together give 3.
    if (state & SDL_BUTTON_LMASK) buttons |= 1;
    if (state & SDL_BUTTON_RMASK) buttons |= 2;
    if (state & SDL_BUTTON_MMASK) buttons |= 4;
    machine::setMouse(x, y, buttons);
}

void takeKey(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    // Both Enter keys take part in the Alt+Enter shortcut.
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    // Alt+Enter switches full screen and never reaches the BIOS buffer. Auto-repeats of a held key
    // are dropped, so one press toggles once.
    if (enter && (key.mod & KMOD_ALT)) {
        if (!event.repeat) video::toggleFullScreen();
        return;
    }
    uint8_t character = 0, scanCode = 0;
    // Keys with no PC meaning (lone modifiers, unmapped keys, keypad 5 without Num Lock) push
    // nothing.
    if (translateKey(key, &character, &scanCode)) machine::pushKey(character, scanCode);
}

}  // namespace

// The character table is tried first, then Tab, the keypad and the extended keys, and the first
// hit decides. No scancode appears in two tables.
bool translateKey(const SDL_Keysym& key, uint8_t* character, uint8_t* scanCode) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;

    if (const PcKey* entry = find(CHARACTER_KEYS, key.scancode)) {
        // For non-letters Shift alone picks the form; for example, Shift+1 gives '!' with scan
        // code 2.
        uint8_t c = shift ? entry->shifted : entry->plain;
        if (isLetter(entry->plain)) {
            // Caps Lock inverts Shift for letters, so Shift with Caps Lock on gives lowercase.
            bool upper = shift != ((key.mod & KMOD_CAPS) != 0);
            c = upper ? entry->shifted : entry->plain;
            // Ctrl and Alt override the case. 'a' is 0x61 and 0x61 & 0x1F is 1. Alt is applied
            // last, so Ctrl+Alt+A gives 0 with scan code 30.
            if (ctrl) c = static_cast<uint8_t>(entry->plain & 0x1F);  // Ctrl+A is 1
            if (alt) c = 0;                                           // Alt+A is 0, scan 30
        }
        *character = c;
        *scanCode = entry->scan;
        return true;
    }
    // Tab stands outside the tables because Shift turns its character into KEY_EXTENDED rather
    // than a second printable character.
    if (key.scancode == SDL_SCANCODE_TAB) {
        *character = shift ? KEY_EXTENDED : KEY_TAB;  // Shift+Tab has no character
        *scanCode = SCAN_TAB;
        return true;
    }
    if (const PcKey* entry = find(KEYPAD_KEYS, key.scancode)) {
        bool digits = (key.mod & KMOD_NUM) != 0;
        // Keypad 5 without Num Lock has no cursor key to stand for, so it yields no key at all.
        if (!digits && entry->scan == SCAN_KEYPAD_MIDDLE) return false;
        *character = digits ? entry->plain : 0;
        *scanCode = entry->scan;
        return true;
    }
    // Function and cursor keys ignore every modifier, so Shift+F1 gives the same 0 and scan code
    // as F1.
    if (const PcKey* entry = find(EXTENDED_KEYS, key.scancode)) {
        *character = 0;
        *scanCode = entry->scan;
        return true;
    }
    return false;
}

// The quit event and the window's close event both only request a quit; they do not stop anything
// here.
void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            machine::requestQuit();
            break;
        case SDL_KEYDOWN:
            takeKey(event.key);
            break;
        // Motion and both button edges all resample the whole pointer state; wheel and every other
        // event type fall to the default and are ignored.
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            takeMouse();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    machine::requestQuit();
                    break;
                // After these events the window's pixels may no longer show the frame, so they are
                // marked stale and the next draw repaints the whole window.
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

// Drains every pending event before returning, each through handleEvent in the order SDL queued
// them.
void pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

}  // namespace dos::sdl::input
