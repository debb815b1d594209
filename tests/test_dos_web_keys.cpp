// Key presses in the page as the program reads them: the character from
// the layout (KeyboardEvent.key) and the scan code from the key's position
// (KeyboardEvent.code), and the keys the page leaves to the browser.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DOS/web/keys.h"

namespace {

using namespace dos::web;

// One row of the table: the key and code strings and the modifier bits given to translateKey, and
// what it must give back. The name becomes the test's name, so each must be unique and usable as a
// gtest name.
struct KeyCase {
    const char* name;
    const char* key;
    const char* code;
    uint8_t modifiers;
    // Whether translateKey returns a value at all; for refused rows the character and scan fields
    // are not checked and are left 0.
    bool kept;
    // The expected character byte, 0 where the key gives a scan code but no character, as for the
    // arrows, Delete and Shift+Tab.
    uint8_t character;
    // The expected scan code, taken from code rather than key: the AZERTY row with key "a" on KeyQ
    // expects 16, the scan of KeyQ, not 30 of KeyA; a printable key with an empty code gives 0.
    uint8_t scan;
};

// Kept rows come first, refused rows after. Numpad8 gives scan 72 both as the digit '8' and as
// ArrowUp, the character following key; Enter and NumpadEnter both expect 13 and 28.
constexpr KeyCase KEY_CASES[] = {
    {"Letter", "a", "KeyA", 0, true, 'a', 30},
    {"ShiftLetter", "A", "KeyA", MODIFIER_SHIFT, true, 'A', 30},
    {"CapsLockLetterComesFromTheLayout", "Q", "KeyQ", 0, true, 'Q', 16},
    {"ShiftDigit", "!", "Digit1", MODIFIER_SHIFT, true, '!', 2},
    {"Space", " ", "Space", 0, true, ' ', 57},
    // AZERTY: the letter printed on the key, the position of a US key.
    {"AzertyAOnTheUsQKey", "a", "KeyQ", 0, true, 'a', 16},
    {"AzertyEAcuteOnDigit2", "\xC3\xA9", "Digit2", 0, true, 130, 3},
    {"QwertzZOnTheUsYKey", "z", "KeyY", 0, true, 'z', 21},
    {"QwertzSharpS", "\xC3\x9F", "Minus", 0, true, 225, 12},
    {"QwertzUUmlaut", "\xC3\xBC", "BracketLeft", 0, true, 129, 26},
    {"CapitalAUmlaut", "\xC3\x84", "Quote", MODIFIER_SHIFT, true, 142, 40},
    {"PoundSign", "\xC2\xA3", "Digit3", MODIFIER_SHIFT, true, 156, 4},
    {"AltGraphTypesItsCharacter", "@", "KeyQ", MODIFIER_CTRL | MODIFIER_ALT | MODIFIER_ALT_GRAPH, true, '@', 16},
    {"IntlBackslashKey", "<", "IntlBackslash", 0, true, '<', 86},
    {"Escape", "Escape", "Escape", 0, true, 27, 1},
    {"Enter", "Enter", "Enter", 0, true, 13, 28},
    {"KeypadEnter", "Enter", "NumpadEnter", 0, true, 13, 28},
    {"Backspace", "Backspace", "Backspace", 0, true, 8, 14},
    {"Tab", "Tab", "Tab", 0, true, 9, 15},
    {"ShiftTabHasNoCharacter", "Tab", "Tab", MODIFIER_SHIFT, true, 0, 15},
    {"ArrowUp", "ArrowUp", "ArrowUp", 0, true, 0, 72},
    {"ArrowDown", "ArrowDown", "ArrowDown", 0, true, 0, 80},
    {"ArrowLeft", "ArrowLeft", "ArrowLeft", 0, true, 0, 75},
    {"ArrowRight", "ArrowRight", "ArrowRight", 0, true, 0, 77},
    {"ShiftArrow", "ArrowRight", "ArrowRight", MODIFIER_SHIFT, true, 0, 77},
    {"Delete", "Delete", "Delete", 0, true, 0, 83},
    {"KeypadDigitWithNumLock", "8", "Numpad8", 0, true, '8', 72},
    {"KeypadArrowWithoutNumLock", "ArrowUp", "Numpad8", 0, true, 0, 72},
    {"KeypadOperator", "+", "NumpadAdd", 0, true, '+', 78},
    {"ArrowFromAKeyWithoutPosition", "ArrowLeft", "", 0, true, 0, 75},
    {"CharacterFromAKeyWithoutPosition", "q", "", 0, true, 'q', 0},
    // The browser's: shortcuts, lone modifiers, function keys, dead keys.
    {"CtrlLetter", "r", "KeyR", MODIFIER_CTRL, false, 0, 0},
    {"CtrlShiftLetter", "I", "KeyI", MODIFIER_CTRL | MODIFIER_SHIFT, false, 0, 0},
    {"AltLetter", "f", "KeyF", MODIFIER_ALT, false, 0, 0},
    {"MetaLetter", "q", "KeyQ", MODIFIER_META, false, 0, 0},
    {"CtrlArrow", "ArrowLeft", "ArrowLeft", MODIFIER_CTRL, false, 0, 0},
    {"LoneShift", "Shift", "ShiftLeft", MODIFIER_SHIFT, false, 0, 0},
    {"LoneAltGraph", "AltGraph", "AltRight", MODIFIER_ALT_GRAPH, false, 0, 0},
    {"FunctionKey", "F5", "F5", 0, false, 0, 0},
    {"DeadKey", "Dead", "BracketLeft", 0, false, 0, 0},
    {"KeypadMiddleWithoutNumLock", "Clear", "Numpad5", 0, false, 0, 0},
    {"EuroSignIsNotInTheCodePage", "\xE2\x82\xAC", "KeyE", MODIFIER_ALT_GRAPH, false, 0, 0},
    {"CyrillicLetterIsNotInTheCodePage", "\xD0\xB9", "KeyQ", 0, false, 0, 0},
    {"ComposedText", "ab", "KeyA", 0, false, 0, 0},
    {"CutUtf8Sequence", "\xC3", "Digit2", 0, false, 0, 0},
    {"TwoCharacters", "\xC3\xA9x", "Digit2", 0, false, 0, 0},
    {"Empty", "", "", 0, false, 0, 0},
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesThePcCharacterAndScanCodeOrLeavesTheKey) {
    const KeyCase& c = GetParam();
    const std::optional<PcKey> key = translateKey(c.key, c.code, c.modifiers);
    ASSERT_EQ(key.has_value(), c.kept);
    // ASSERT stops the test before key is dereferenced when presence is wrong; a refused key has
    // no fields to compare.
    if (!c.kept) return;
    EXPECT_EQ(key->character, c.character);
    EXPECT_EQ(key->scanCode, c.scan);
}

// The fourth argument names each instance after its row's name instead of its index.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Every printable ASCII character is its own code, wherever the layout puts it.
TEST(KeyTranslation, PrintableAsciiIsItsOwnCode) {
    // Runs from ' ' (32) to '~' (126), 95 characters; ++c then reaches 127, still within char's
    // range, and the loop ends.
    for (char c = ' '; c <= '~'; ++c) {
        // Every character is paired with KeyA, so the scan is always 30, showing that the scan
        // follows code even when key names a different character.
        const std::optional<PcKey> key = translateKey(std::string(1, c), "KeyA", 0);
        // Streaming c names the failing character in the message.
        ASSERT_TRUE(key.has_value()) << c;
        EXPECT_EQ(key->character, static_cast<uint8_t>(c));
        EXPECT_EQ(key->scanCode, 30);
    }
}

}  // namespace
