// The status lines beside the play view: money, anger, factories.
#include <cstdio>

#include "DOS/dos.h"
#include "VELMORAN/rules.h"
#include "VELMORAN/screens.h"

namespace velmoran {

namespace {

// Console column 73 is cell 32 of the 40-cell row: 8 cells reach the edge.
constexpr int STATUS_COLUMN = 73;
constexpr int STATUS_CELLS = 8;

// Padding each line to its cells wipes what a longer number left behind; a
// line longer than its cells is not cut, it wraps (NOTES.md).
void printLine(int row, const char* text) {
    dos::gotoxy(STATUS_COLUMN, row);
    dos::cprintf("%-*s", STATUS_CELLS, text);
}

}  // namespace

void printStatus() {
    char text[32];
    snprintf(text, sizeof text, "$%ld", static_cast<long>(PLAYER_MONEY));
    printLine(19, text);
    snprintf(text, sizeof text, "%lu %%", static_cast<unsigned long>(static_cast<uint32_t>(PLAYER_ANGRY)));
    printLine(20, text);
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(PLAYER_FACTORY));
    printLine(21, text);
}

}  // namespace velmoran
