// Input of the SDL2 window front end: the keyboard into the BIOS buffer, the
// pointer into the mouse driver, the close button into a quit request. The
// window thread translates each event and hands it to the program's thread
// (exchange.h), which puts it into the machine at its next poll.
//
// A key's scan code comes from its position (SDL scancode, the PC key at
// that place on the keyboard) and its character from the keyboard layout in
// use (SDL keycode), as a DOS keyboard driver for that layout gives them: on
// a French keyboard the key labelled A, where a US keyboard has Q, gives 'a'
// with scan code 16; on a Greek one the key of A gives alpha, 0xE0 in code
// page 437. The mouse takes every button event as it comes, so a
// press and release in one batch of events still reach the mouse driver.
#include "DOS/sdl/input.h"

#include <cstdint>
#include <optional>

#include "DOS/frontend/pc_keyboard.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl/exchange.h"
#include "DOS/sdl/video.h"

namespace dos::sdl::input {
namespace {

using keyboard::Group;
using keyboard::Place;

// SDL's scancode of each place on the keyboard.
struct SdlPlace {
    SDL_Scancode scancode;
    Place place;
};

constexpr SdlPlace PLACES[] = {
    {SDL_SCANCODE_ESCAPE, Place::escape},
    {SDL_SCANCODE_1, Place::digit1},
    {SDL_SCANCODE_2, Place::digit2},
    {SDL_SCANCODE_3, Place::digit3},
    {SDL_SCANCODE_4, Place::digit4},
    {SDL_SCANCODE_5, Place::digit5},
    {SDL_SCANCODE_6, Place::digit6},
    {SDL_SCANCODE_7, Place::digit7},
    {SDL_SCANCODE_8, Place::digit8},
    {SDL_SCANCODE_9, Place::digit9},
    {SDL_SCANCODE_0, Place::digit0},
    {SDL_SCANCODE_MINUS, Place::minus},
    {SDL_SCANCODE_EQUALS, Place::equal},
    {SDL_SCANCODE_BACKSPACE, Place::backspace},
    {SDL_SCANCODE_TAB, Place::tab},
    {SDL_SCANCODE_Q, Place::q},
    {SDL_SCANCODE_W, Place::w},
    {SDL_SCANCODE_E, Place::e},
    {SDL_SCANCODE_R, Place::r},
    {SDL_SCANCODE_T, Place::t},
    {SDL_SCANCODE_Y, Place::y},
    {SDL_SCANCODE_U, Place::u},
    {SDL_SCANCODE_I, Place::i},
    {SDL_SCANCODE_O, Place::o},
    {SDL_SCANCODE_P, Place::p},
    {SDL_SCANCODE_LEFTBRACKET, Place::bracketLeft},
    {SDL_SCANCODE_RIGHTBRACKET, Place::bracketRight},
    {SDL_SCANCODE_RETURN, Place::enter},
    {SDL_SCANCODE_A, Place::a},
    {SDL_SCANCODE_S, Place::s},
    {SDL_SCANCODE_D, Place::d},
    {SDL_SCANCODE_F, Place::f},
    {SDL_SCANCODE_G, Place::g},
    {SDL_SCANCODE_H, Place::h},
    {SDL_SCANCODE_J, Place::j},
    {SDL_SCANCODE_K, Place::k},
    {SDL_SCANCODE_L, Place::l},
    {SDL_SCANCODE_SEMICOLON, Place::semicolon},
    {SDL_SCANCODE_APOSTROPHE, Place::quote},
    {SDL_SCANCODE_GRAVE, Place::backquote},
    {SDL_SCANCODE_BACKSLASH, Place::backslash},
    {SDL_SCANCODE_Z, Place::z},
    {SDL_SCANCODE_X, Place::x},
    {SDL_SCANCODE_C, Place::c},
    {SDL_SCANCODE_V, Place::v},
    {SDL_SCANCODE_B, Place::b},
    {SDL_SCANCODE_N, Place::n},
    {SDL_SCANCODE_M, Place::m},
    {SDL_SCANCODE_COMMA, Place::comma},
    {SDL_SCANCODE_PERIOD, Place::period},
    {SDL_SCANCODE_SLASH, Place::slash},
    {SDL_SCANCODE_KP_MULTIPLY, Place::keypadMultiply},
    {SDL_SCANCODE_SPACE, Place::space},
    {SDL_SCANCODE_F1, Place::f1},
    {SDL_SCANCODE_F2, Place::f2},
    {SDL_SCANCODE_F3, Place::f3},
    {SDL_SCANCODE_F4, Place::f4},
    {SDL_SCANCODE_F5, Place::f5},
    {SDL_SCANCODE_F6, Place::f6},
    {SDL_SCANCODE_F7, Place::f7},
    {SDL_SCANCODE_F8, Place::f8},
    {SDL_SCANCODE_F9, Place::f9},
    {SDL_SCANCODE_F10, Place::f10},
    {SDL_SCANCODE_KP_7, Place::keypad7},
    {SDL_SCANCODE_KP_8, Place::keypad8},
    {SDL_SCANCODE_KP_9, Place::keypad9},
    {SDL_SCANCODE_KP_MINUS, Place::keypadMinus},
    {SDL_SCANCODE_KP_4, Place::keypad4},
    {SDL_SCANCODE_KP_5, Place::keypad5},
    {SDL_SCANCODE_KP_6, Place::keypad6},
    {SDL_SCANCODE_KP_PLUS, Place::keypadPlus},
    {SDL_SCANCODE_KP_1, Place::keypad1},
    {SDL_SCANCODE_KP_2, Place::keypad2},
    {SDL_SCANCODE_KP_3, Place::keypad3},
    {SDL_SCANCODE_KP_0, Place::keypad0},
    {SDL_SCANCODE_KP_PERIOD, Place::keypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, Place::intlBackslash},
    {SDL_SCANCODE_F11, Place::f11},
    {SDL_SCANCODE_F12, Place::f12},
    {SDL_SCANCODE_KP_ENTER, Place::keypadEnter},
    {SDL_SCANCODE_KP_DIVIDE, Place::keypadDivide},
    {SDL_SCANCODE_HOME, Place::home},
    {SDL_SCANCODE_UP, Place::up},
    {SDL_SCANCODE_PAGEUP, Place::pageUp},
    {SDL_SCANCODE_LEFT, Place::left},
    {SDL_SCANCODE_RIGHT, Place::right},
    {SDL_SCANCODE_END, Place::end},
    {SDL_SCANCODE_DOWN, Place::down},
    {SDL_SCANCODE_PAGEDOWN, Place::pageDown},
    {SDL_SCANCODE_INSERT, Place::insert},
    {SDL_SCANCODE_DELETE, Place::del},
};

const keyboard::Key* keyOf(SDL_Scancode scancode) {
    for (const SdlPlace& entry : PLACES)
        if (entry.scancode == scancode) return &keyboard::keyAt(entry.place);
    return nullptr;
}

bool isAsciiLetter(char32_t c) { return c >= 'a' && c <= 'z'; }

// The character the layout puts on a key (its keycode, a small letter for a
// letter key), as a Unicode code point; nothing when the keycode is no
// character at all (a key SDL names by its place only).
std::optional<char32_t> layoutCharacter(SDL_Keycode sym) {
    if (sym > ' ' && sym < SDLK_SCANCODE_MASK && sym != SDLK_DELETE) return static_cast<char32_t>(sym);
    return std::nullopt;
}

// A key of the typing block: its character from the layout, with Shift,
// Caps Lock, Ctrl and Alt as the keyboard driver applies them, in code page
// 437 (0 for a character the page does not have, as DOS keyboard drivers
// give for keys they cannot type).
uint8_t typedCharacter(const keyboard::Key& key, const SDL_Keysym& keysym) {
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    const std::optional<char32_t> fromLayout = layoutCharacter(keysym.sym);
    // No character from the layout (a key SDL names by its place only):
    // the character a US keyboard has there.
    const char32_t plain = fromLayout.value_or(key.plain);
    const bool letter = keyboard::capitalOf(plain) != plain;
    if (isAsciiLetter(plain)) {
        if ((keysym.mod & KMOD_ALT) != 0) return 0;                                   // Alt+A is 0, then its scan code
        if ((keysym.mod & KMOD_CTRL) != 0) return static_cast<uint8_t>(plain & 0x1F);  // Ctrl+A is 1
    }
    if (letter) {
        const bool capital = shift != ((keysym.mod & KMOD_CAPS) != 0);
        if (capital) {
            if (const std::optional<uint8_t> pc = keyboard::toCodePage437(keyboard::capitalOf(plain))) return *pc;
        }
        return keyboard::toCodePage437(plain).value_or(0);
    }
    if (!shift) return keyboard::toCodePage437(plain).value_or(0);
    // SDL tells the layout's unshifted character only. Where the layout has
    // the US character on the key, its shifted one is the US keyboard's too;
    // elsewhere the unshifted character stands (NOTES.md).
    if (plain == key.plain) return key.shifted;
    return keyboard::toCodePage437(plain).value_or(0);
}

// A point of the window as input of `kind` in the driver's units: x in half
// pixels 0..639, y in rows 0..199; the letterbox bands clamp to the edges.
exchange::Input pointerAt(exchange::Input::Kind kind, int windowX, int windowY) {
    int x = 0, y = 0;
    video::pointerToDriver(windowX, windowY, &x, &y);
    exchange::Input in{kind};
    in.x = static_cast<int16_t>(x);
    in.y = static_cast<int16_t>(y);
    return in;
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
    if (event.state == SDL_PRESSED)
        buttonsDown |= button;
    else
        buttonsDown &= static_cast<uint16_t>(~button);
    exchange::Input in = pointerAt(exchange::Input::Kind::buttons, event.x, event.y);
    in.buttons = buttonsDown;
    exchange::input.send(in);
}

void takeKey(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    // Alt+Enter and F11 switch full screen; the program never sees them.
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if ((enter && (key.mod & KMOD_ALT)) || key.scancode == SDL_SCANCODE_F11) {
        if (!event.repeat) video::toggleFullScreen();
        return;
    }
    exchange::Input in{exchange::Input::Kind::key};
    if (translateKey(key, &in.character, &in.scanCode)) exchange::input.send(in);
}

void quit() {
    machine::requestQuit();
    exchange::input.wake();
}

}  // namespace

bool translateKey(const SDL_Keysym& keysym, uint8_t* character, uint8_t* scanCode) {
    const keyboard::Key* key = keyOf(keysym.scancode);
    if (!key) return false;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    *scanCode = key->scanCode;
    switch (key->group) {
    case Group::typing:
        *character = typedCharacter(*key, keysym);
        return true;
    case Group::fixed:
        *character = shift ? key->shifted : key->plain;
        return true;
    case Group::keypad: {
        const bool digits = (keysym.mod & KMOD_NUM) != 0;
        if (!digits && key->place == Place::keypad5) return false;  // nothing without Num Lock
        *character = digits ? key->plain : KEY_EXTENDED;
        return true;
    }
    case Group::noCharacter:
        *character = KEY_EXTENDED;
        return true;
    }
    return false;
}

void reset() { buttonsDown = 0; }

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_KEYDOWN:
            takeKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            exchange::input.send(pointerAt(exchange::Input::Kind::pointer, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            takeButton(event.button);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit();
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

}  // namespace dos::sdl::input
