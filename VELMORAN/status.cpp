// The status lines beside the play view: money, anger, factories.
#include <charconv>
#include <cstring>

#include "DOS/dos.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"

namespace velmoran {

namespace {

// Console column 73 is cell 32 of the 40-cell row: 8 cells reach the edge.
constexpr int STATUS_COLUMN = 73;
constexpr int STATUS_CELLS = 8;

// One status line: `prefix`, the number, `suffix`, padded with spaces to its
// cells. Padding wipes what a longer number left behind; a line longer than
// its cells is not cut, it wraps (NOTES.md). The number is written with
// to_chars and the line goes to the console as it stands, so each frame
// formats it once.
template <typename Number>
void printLine(int row, const char* prefix, Number value, const char* suffix) {
    char text[32];
    char* end = text + std::strlen(prefix);
    std::memcpy(text, prefix, size_t(end - text));
    end = std::to_chars(end, text + sizeof text - 8, value).ptr;
    const size_t suffixLength = std::strlen(suffix);
    std::memcpy(end, suffix, suffixLength);
    end += suffixLength;
    while (end - text < STATUS_CELLS) *end++ = ' ';
    *end = 0;
    dos::gotoxy(STATUS_COLUMN, row);
    dos::cputs(text);
}

}  // namespace

void printStatus() {
    printLine(19, "$", PLAYER_MONEY, "");
    printLine(20, "", static_cast<uint32_t>(PLAYER_ANGRY), " %");
    printLine(21, "", PLAYER_FACTORY, "");
}

}  // namespace velmoran
