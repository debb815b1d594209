// Console text in mode 13h as whole frames: every character's cell against
// its glyph bit by bit, and texts of any length against the same text
// printed in short pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DOS/machine/core.h"
#include "DOS/dos.h"
#include "DOS/headless.h"

namespace {

constexpr uint8_t BACKGROUND = 6;
constexpr size_t WINDOW = 65536;

class ConsoleCells : public ::testing::Test {
protected:
    void SetUp() override { freshScreen(); }

    static void freshScreen() {
        dos::headless::reset();
        dos::REGS in{}, out{};
        in.x.ax = 0x0013;
        dos::int86(0x10, &in, &out);
        std::memset(window(), BACKGROUND, WINDOW);
    }

    static uint8_t* window() { return dos::memory(0xA000, 0); }
    static std::vector<uint8_t> frame() { return std::vector<uint8_t>(window(), window() + WINDOW); }
};

// Each code in a cell of its own; the teletype's control codes move the
// cursor instead and are left out.
TEST_F(ConsoleCells, EveryCodeDrawsItsGlyphBitByBitAndNothingElse) {
    std::vector<uint8_t> expected(WINDOW, BACKGROUND);
    for (int code = 0; code < 256; code++) {
        if (code == '\n' || code == '\r' || code == '\b' || code == '\a') continue;
        const int col = code % 40, row = code / 40;
        dos::gotoxy(col + 1, row + 1);
        ASSERT_EQ(dos::cprintf("%c", code), 1);
        const bool hasGlyph = code >= dos::core::FONT_FIRST && code <= dos::core::FONT_LAST;
        for (int gy = 0; gy < 8; gy++) {
            const uint8_t bits = hasGlyph ? dos::core::font8x8[code - dos::core::FONT_FIRST][gy] : 0;
            for (int gx = 0; gx < 8; gx++)
                expected[(row * 8 + gy) * 320 + col * 8 + gx] = (bits & (0x80 >> gx)) ? 15 : 0;
        }
    }
    const std::vector<uint8_t> got = frame();
    for (size_t at = 0; at < WINDOW; at++)
        ASSERT_EQ(got[at], expected[at]) << "offset " << at << ": cell " << (at % 320) / 8 << ", " << at / 2560;
}

// Around the length that fits the formatting buffer, and far past it, with
// an argument after the text so the arguments are read again correctly.
TEST_F(ConsoleCells, TextOfAnyLengthLandsAsInShortPieces) {
    for (size_t length : {2u, 3u, 255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(::testing::Message() << length << " characters");
        std::string text;
        for (size_t i = 0; text.size() + 2 < length; i++) text += char('A' + i % 26);

        freshScreen();
        dos::gotoxy(3, 2);
        int printed = 0;
        for (size_t at = 0; at < text.size(); at += 7) printed += dos::cprintf("%s", text.substr(at, 7).c_str());
        printed += dos::cprintf("%d", 42);
        const std::vector<uint8_t> inPieces = frame();
        ASSERT_EQ(printed, int(length));

        freshScreen();
        dos::gotoxy(3, 2);
        EXPECT_EQ(dos::cprintf("%s%d", text.c_str(), 42), int(length));
        EXPECT_TRUE(frame() == inPieces);
    }
}

}  // namespace
