// The PC keyboard the front ends share: the US characters by place, and
// code page 437.
#include <gtest/gtest.h>

#include <set>

#include "DOS/frontend/pc_keyboard.h"
#include "DOS/keys.h"

namespace {

using namespace dos::keyboard;

// Every printable ASCII character and the control keys a US keyboard types
// come back from the key placeOfUsCharacter names, with or without Shift.
TEST(UsCharacters, EachIsTypedByTheKeyNamedForIt) {
    for (int c = 0x20; c < 0x7F; ++c) {
        const std::optional<Place> place = placeOfUsCharacter(static_cast<uint8_t>(c));
        ASSERT_TRUE(place.has_value()) << "no key types '" << char(c) << "'";
        const Key& key = keyAt(*place);
        EXPECT_TRUE(key.plain == c || key.shifted == c) << char(c);
    }
    const struct {
        uint8_t character, scanCode;
    } controls[] = {{dos::KEY_ESC, dos::SCAN_ESC}, {dos::KEY_BACKSPACE, dos::SCAN_BACKSPACE},
                    {dos::KEY_TAB, dos::SCAN_TAB}, {dos::KEY_ENTER, dos::SCAN_ENTER}, {'\n', dos::SCAN_ENTER}};
    for (const auto& control : controls) {
        const std::optional<Place> place = placeOfUsCharacter(control.character);
        ASSERT_TRUE(place.has_value()) << int(control.character);
        EXPECT_EQ(keyAt(*place).scanCode, control.scanCode) << int(control.character);
    }
    EXPECT_FALSE(placeOfUsCharacter(0).has_value());
    EXPECT_FALSE(placeOfUsCharacter(0xE0).has_value());
}

// The page's 224 printable characters each have one code point and come
// back to their own byte; nothing else maps into it.
TEST(CodePage437, EveryPrintableCharacterHasItsOwnByte) {
    const struct {
        char32_t unicode;
        uint8_t pc;
    } known[] = {{' ', 0x20},      {'~', 0x7E},      {0xC7, 0x80},     {0xE9, 0x82},     {0xF1, 0xA4},
                 {0xA3, 0x9C},     {0x3B1, 0xE0},    {0xDF, 0xE1},     {0x2588, 0xDB},   {0xA0, 0xFF}};
    for (const auto& k : known) EXPECT_EQ(toCodePage437(k.unicode), std::optional<uint8_t>(k.pc)) << std::hex << uint32_t(k.unicode);
    const char32_t absent[] = {0x1F, 0x7F, 0x20AC, 0x439, 0x391, 0xFFFD, 0x110000};
    for (char32_t c : absent) EXPECT_FALSE(toCodePage437(c).has_value()) << std::hex << uint32_t(c);
    std::set<char32_t> seen;
    int found = 0;
    for (char32_t c = 0; c < 0x2600; ++c) {
        if (const std::optional<uint8_t> pc = toCodePage437(c)) {
            ++found;
            EXPECT_TRUE(seen.insert(*pc).second) << "byte " << int(*pc) << " twice";
        }
    }
    EXPECT_EQ(found, 95 + 128);
}

TEST(Capitals, OfTheLettersTheLayoutsType) {
    const struct {
        char32_t small, capital;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9}, {0xFE, 0xDE}, {0x3B1, 0x391}, {0x3C9, 0x3A9},
                 {'1', '1'}, {0xF7, 0xF7}, {0xDF, 0xDF}, {0x3C2, 0x3C2}, {'A', 'A'}};
    for (const auto& c : cases) EXPECT_EQ(capitalOf(c.small), c.capital) << std::hex << uint32_t(c.small);
}

}  // namespace
