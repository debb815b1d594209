// The console library's gotoxy and cprintf, written the way the BIOS
// teletype writes: in mode 13h into the graphics frame as 40 x 25 cells of
// 8 x 8 pixels, in text modes into the colour text buffer.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DOS/machine/core.h"

namespace dos::core {
namespace {

constexpr int ROWS = 25;
constexpr int CELL = 8;
using machine::FRAME_WIDTH;
constexpr uint8_t TEXT_COLOUR = 15;
constexpr uint8_t TEXT_ATTRIBUTE = 0x07;

// The teletype's cursor, 0-based.
struct TextCursor {
    int column = 0;
    int row = 0;
};

TextCursor cursor;

// The 8 pixels of every possible glyph row: bit 7 is the left pixel, a set
// bit the text colour, a clear one colour 0. A cell row is then one copy.
struct GlyphRows {
    uint8_t pixels[256][CELL];
    constexpr GlyphRows() : pixels() {
        for (int bits = 0; bits < 256; ++bits)
            for (int gx = 0; gx < CELL; ++gx) pixels[bits][gx] = (bits & (0x80 >> gx)) ? TEXT_COLOUR : 0;
    }
};
constexpr GlyphRows glyphRows;

bool graphicsMode() {
    return currentMode == 0x13;
}

int columns() {
    return graphicsMode() ? 40 : 80;
}

void drawCell(int col, int r, uint8_t ch) {
    if (!graphicsMode()) {
        uint8_t* cell = addressSpace + TEXT_BASE + 2 * (r * 80 + col);
        cell[0] = ch;
        cell[1] = TEXT_ATTRIBUTE;
        return;
    }
    static const uint8_t blank[CELL] = {};
    const uint8_t* glyph = ch >= FONT_FIRST && ch <= FONT_LAST ? font8x8[ch - FONT_FIRST] : blank;
    uint8_t* line = addressSpace + VGA_BASE + r * CELL * FRAME_WIDTH + col * CELL;
    for (int gy = 0; gy < CELL; ++gy, line += FRAME_WIDTH) std::memcpy(line, glyphRows.pixels[glyph[gy]], CELL);
}

// Moves everything up one text row and blanks the bottom row.
void scrollUp() {
    if (!graphicsMode()) {
        uint8_t* text = addressSpace + TEXT_BASE;
        std::memmove(text, text + 160, 160 * (ROWS - 1));
        for (int i = 0; i < 80; ++i) {
            text[160 * (ROWS - 1) + 2 * i] = ' ';
            text[160 * (ROWS - 1) + 2 * i + 1] = TEXT_ATTRIBUTE;
        }
        return;
    }
    uint8_t* frame = addressSpace + VGA_BASE;
    constexpr int rowBytes = CELL * FRAME_WIDTH;
    std::memmove(frame, frame + rowBytes, rowBytes * (ROWS - 1));
    std::memset(frame + rowBytes * (ROWS - 1), 0, rowBytes);
}

void newLine() {
    cursor.column = 0;
    if (++cursor.row == ROWS) {
        scrollUp();
        cursor.row = ROWS - 1;
    }
}

void teletype(uint8_t ch) {
    switch (ch) {
    case '\n':
        newLine();
        break;
    case '\r':
        cursor.column = 0;
        break;
    case '\b':
        if (cursor.column > 0) --cursor.column;
        break;
    case '\a':
        break;
    default:
        drawCell(cursor.column, cursor.row, ch);
        if (++cursor.column == columns()) newLine();
        break;
    }
}

}  // namespace

void resetConsole() {
    cursor = TextCursor{};
}

}  // namespace dos::core

namespace dos {

void gotoxy(int x, int y) {
    using namespace core;
    refreshTicks();
    if (x < 1) x = 1;
    if (y < 1) y = 1;
    if (y > ROWS) y = ROWS;
    cursor.column = (x - 1) % columns();
    cursor.row = y - 1;
}

int cprintf(const char* format, ...) {
    core::refreshTicks();
    // Formatted once into a buffer of six screen rows; only a longer text
    // is formatted a second time, into a block of its size.
    char line[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    const char* text = line;
    std::vector<char> longer;
    if (size_t(length) >= sizeof line) {
        longer.resize(size_t(length) + 1);
        std::vsnprintf(longer.data(), longer.size(), format, again);
        text = longer.data();
    }
    va_end(again);
    for (int i = 0; i < length; ++i) core::teletype(uint8_t(text[i]));
    return length;
}

int cputs(const char* text) {
    core::refreshTicks();
    for (; *text; ++text) core::teletype(uint8_t(*text));
    return 0;
}

}  // namespace dos
