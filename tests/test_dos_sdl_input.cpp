// Key presses in the window as the program reads them: the character and
// PC scan code each SDL key event becomes.
#include <gtest/gtest.h>

#include <ostream>

#include "DOS/dos.h"
#include "DOS/keys.h"
#include "DOS/machine.h"
#include "DOS/sdl_input.h"

namespace {

using dos::sdl::input::translateKey;

struct KeyCase {
    const char* name;
    SDL_Scancode key;
    uint16_t mod;
    bool delivered;
    uint8_t character;
    uint8_t scan;
};

constexpr KeyCase KEY_CASES[] = {
    {"a", SDL_SCANCODE_A, KMOD_NONE, true, 'a', 30},
    {"ShiftA", SDL_SCANCODE_A, KMOD_LSHIFT, true, 'A', 30},
    {"RightShiftZ", SDL_SCANCODE_Z, KMOD_RSHIFT, true, 'Z', 44},
    {"CapsLockQ", SDL_SCANCODE_Q, KMOD_CAPS, true, 'Q', 16},
    {"CapsLockShiftQ", SDL_SCANCODE_Q, KMOD_CAPS | KMOD_LSHIFT, true, 'q', 16},
    {"CtrlC", SDL_SCANCODE_C, KMOD_LCTRL, true, 3, 46},
    {"AltX", SDL_SCANCODE_X, KMOD_LALT, true, 0, 45},
    {"Digit1", SDL_SCANCODE_1, KMOD_NONE, true, '1', 2},
    {"Digit0", SDL_SCANCODE_0, KMOD_NONE, true, '0', 11},
    {"ShiftDigit1", SDL_SCANCODE_1, KMOD_LSHIFT, true, '!', 2},
    {"ShiftDigit5", SDL_SCANCODE_5, KMOD_RSHIFT, true, '%', 6},
    {"ShiftSemicolon", SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, true, ':', 39},
    {"ShiftSlash", SDL_SCANCODE_SLASH, KMOD_LSHIFT, true, '?', 53},
    {"ShiftApostrophe", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, true, '"', 40},
    {"CapsLockLeavesDigits", SDL_SCANCODE_2, KMOD_CAPS, true, '2', 3},
    {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, true, dos::KEY_ESC, dos::SCAN_ESC},
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, true, dos::KEY_ENTER, dos::SCAN_ENTER},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, true, dos::KEY_ENTER, dos::SCAN_ENTER},
    {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, true, dos::KEY_BACKSPACE, dos::SCAN_BACKSPACE},
    {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, true, ' ', dos::SCAN_SPACE},
    {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, true, dos::KEY_TAB, dos::SCAN_TAB},
    {"ShiftTab", SDL_SCANCODE_TAB, KMOD_LSHIFT, true, dos::KEY_EXTENDED, dos::SCAN_TAB},
    {"Up", SDL_SCANCODE_UP, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_UP},
    {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_DOWN},
    {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_LEFT},
    {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_RIGHT},
    {"ShiftRight", SDL_SCANCODE_RIGHT, KMOD_LSHIFT, true, dos::KEY_EXTENDED, dos::SCAN_RIGHT},
    {"F1", SDL_SCANCODE_F1, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_F1},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_F10},
    {"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_DELETE},
    {"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, KMOD_NUM, true, '8', dos::SCAN_UP},
    {"KeypadUpWithoutNumLock", SDL_SCANCODE_KP_8, KMOD_NONE, true, dos::KEY_EXTENDED, dos::SCAN_UP},
    {"KeypadMiddleWithoutNumLock", SDL_SCANCODE_KP_5, KMOD_NONE, false, 0, 0},
    {"LoneShift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, 0, 0},
    {"LoneCtrl", SDL_SCANCODE_LCTRL, KMOD_LCTRL, false, 0, 0},
    {"UnmappedKey", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, 0, 0},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesThePcCharacterAndScanCode) {
    const KeyCase& c = GetParam();
    SDL_Keysym key{};
    key.scancode = c.key;
    key.mod = c.mod;
    uint8_t character = 0xEE, scan = 0xEE;
    ASSERT_EQ(translateKey(key, &character, &scan), c.delivered);
    if (!c.delivered) return;
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(scan, c.scan);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KEY_CASES),
                         ::testing::PrintToStringParamName());

// Whole key events into a machine with no front end hooks: what getch reads.
class KeyEvents : public ::testing::Test {
protected:
    void SetUp() override { dos::machine::powerOn(&noHooks); }

    static void press(SDL_Scancode key, uint16_t mod, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = key;
        event.key.keysym.mod = mod;
        dos::sdl::input::handleEvent(event);
    }

    static void release(SDL_Scancode key) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        event.key.keysym.scancode = key;
        dos::sdl::input::handleEvent(event);
    }

    dos::machine::FrontEnd noHooks{};
};

TEST_F(KeyEvents, AltEnterSwitchesTheWindowAndReachesNoProgram) {
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    press(SDL_SCANCODE_RETURN, KMOD_RALT, true);
    press(SDL_SCANCODE_KP_ENTER, KMOD_LALT);
    EXPECT_EQ(dos::kbhit(), 0);
    press(SDL_SCANCODE_RETURN, KMOD_NONE);
    ASSERT_NE(dos::kbhit(), 0);
    EXPECT_EQ(dos::getch(), dos::KEY_ENTER);
    EXPECT_EQ(dos::kbhit(), 0);
}

TEST_F(KeyEvents, PressesAreReadInOrderAndReleasesAreNot) {
    press(SDL_SCANCODE_H, KMOD_LSHIFT);
    release(SDL_SCANCODE_H);
    press(SDL_SCANCODE_I, KMOD_NONE);
    press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // no key of its own
    press(SDL_SCANCODE_F1, KMOD_NONE);
    release(SDL_SCANCODE_F1);
    EXPECT_EQ(dos::getch(), 'H');
    EXPECT_EQ(dos::getch(), 'i');
    EXPECT_EQ(dos::getch(), dos::KEY_EXTENDED);
    EXPECT_EQ(dos::getch(), dos::SCAN_F1);
    EXPECT_EQ(dos::kbhit(), 0);
}

}  // namespace
