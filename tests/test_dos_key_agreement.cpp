// The window and the page give a program the same key for the same press:
// the character the layout puts on the key, in code page 437, and the scan
// code of the key's place. Each front end reads its own host's names for
// keys; both go through the one PC keyboard table.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "DOS/keys.h"
#include "DOS/sdl/input.h"
#include "DOS/web/keys.h"

namespace {

struct Press {
    const char* name;
    SDL_Scancode scancode;  // the window's name for the key's place
    const char* code;       // the page's (KeyboardEvent.code)
    SDL_Keycode sym;        // the window's keycode: the layout's character on the key, unshifted
    const char* key;        // the page's KeyboardEvent.key for the press
    bool shift;
    uint8_t pcCharacter, scanCode;
};

constexpr Press PRESSES[] = {
    {"UsLetter", SDL_SCANCODE_A, "KeyA", 'a', "a", false, 'a', 30},
    {"UsCapital", SDL_SCANCODE_A, "KeyA", 'a', "A", true, 'A', 30},
    {"UsShiftedDigit", SDL_SCANCODE_1, "Digit1", '1', "!", true, '!', 2},
    {"FrenchAOnTheUsQ", SDL_SCANCODE_Q, "KeyQ", 'a', "a", false, 'a', 16},
    {"FrenchEAcute", SDL_SCANCODE_2, "Digit2", 0xE9, "\xC3\xA9", false, 0x82, 3},
    {"FrenchCapitalEAcute", SDL_SCANCODE_2, "Digit2", 0xE9, "\xC3\x89", true, 0x90, 3},
    {"GreekAlpha", SDL_SCANCODE_A, "KeyA", 0x3B1, "\xCE\xB1", false, 0xE0, 30},
    {"GreekCapitalOmega", SDL_SCANCODE_V, "KeyV", 0x3C9, "\xCE\xA9", true, 0xEA, 47},
    {"SpanishNTilde", SDL_SCANCODE_SEMICOLON, "Semicolon", 0xF1, "\xC3\xB1", false, 0xA4, 39},
    {"GermanSharpS", SDL_SCANCODE_MINUS, "Minus", 0xDF, "\xC3\x9F", false, 0xE1, 12},
    {"GermanUUmlaut", SDL_SCANCODE_LEFTBRACKET, "BracketLeft", 0xFC, "\xC3\xBC", false, 0x81, 26},
    {"PoundSign", SDL_SCANCODE_BACKSLASH, "Backslash", 0xA3, "\xC2\xA3", false, 0x9C, 43},
    {"GermanLessThanBesideShift", SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", '<', "<", false, '<', 86},
    {"Escape", SDL_SCANCODE_ESCAPE, "Escape", SDLK_ESCAPE, "Escape", false, dos::KEY_ESC, dos::SCAN_ESC},
    {"Enter", SDL_SCANCODE_RETURN, "Enter", SDLK_RETURN, "Enter", false, dos::KEY_ENTER, dos::SCAN_ENTER},
    {"ShiftTab", SDL_SCANCODE_TAB, "Tab", SDLK_TAB, "Tab", true, dos::KEY_EXTENDED, dos::SCAN_TAB},
    {"ArrowLeft", SDL_SCANCODE_LEFT, "ArrowLeft", SDLK_LEFT, "ArrowLeft", false, dos::KEY_EXTENDED, dos::SCAN_LEFT},
    {"Delete", SDL_SCANCODE_DELETE, "Delete", SDLK_DELETE, "Delete", false, dos::KEY_EXTENDED, dos::SCAN_DELETE},
};

void PrintTo(const Press& p, std::ostream* out) { *out << p.name; }

class KeyAgreement : public ::testing::TestWithParam<Press> {};

TEST_P(KeyAgreement, TheWindowAndThePageGiveTheSameKey) {
    const Press& p = GetParam();
    SDL_Keysym keysym{};
    keysym.scancode = p.scancode;
    keysym.sym = p.sym;
    keysym.mod = p.shift ? KMOD_LSHIFT : KMOD_NONE;
    uint8_t character = 0xFF, scanCode = 0xFF;
    ASSERT_TRUE(dos::sdl::input::translateKey(keysym, &character, &scanCode)) << "the window ignored it";
    EXPECT_EQ(character, p.pcCharacter) << "window";
    EXPECT_EQ(scanCode, p.scanCode) << "window";

    const std::optional<dos::web::PcKey> page =
        dos::web::translateKey(p.key, p.code, p.shift ? dos::web::MODIFIER_SHIFT : 0);
    ASSERT_TRUE(page.has_value()) << "the page ignored it";
    EXPECT_EQ(page->character, p.pcCharacter) << "page";
    EXPECT_EQ(page->scanCode, p.scanCode) << "page";
}

INSTANTIATE_TEST_SUITE_P(Presses, KeyAgreement, ::testing::ValuesIn(PRESSES), ::testing::PrintToStringParamName());

}  // namespace
