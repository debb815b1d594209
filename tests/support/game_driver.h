// Runs the whole program, velmoran::run(), on the headless machine, one stop
// at a time. The program runs on a thread of its own and stops at every
// finished picture (each retrace, once per pass of a screen) and, on the end
// screen, at each poll while it waits for a key; the test acts between
// stops. Only one of the two threads runs at any moment. Where the program
// is, the test reads from velmoran::currentScreen (VELMORAN/seams.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VELMORAN/screens.h"

namespace gametest {

// A screen pixel: column 0..319, row 0..199.
struct Point {
    int x;
    int y;
};

// Inside each widget of the main menu and the new-game screen.
constexpr Point NEW_GAME{100, 70};
constexpr Point QUIT{100, 126};
constexpr Point GENERATE{90, 68};
constexpr Point SETTINGS{90, 104};
constexpr Point TOWNS_BOX{24, 136};
constexpr Point PLAY{260, 188};
constexpr Point BACK{60, 188};
// Clear of every widget, the play screen's view and its status lines.
constexpr Point ASIDE{300, 10};

// Resets the headless machine, changes into `folder` (which holds DATA/)
// and starts run(); returns at its first stop. Throws when the folder
// cannot be entered.
void start(const std::string& folder);

// Runs run() to its end on this thread, as start() prepares it, calling
// `atStop` at each stop instead of handing the turn to the test's thread:
// for long runs, where two thread switches a stop would cost more than the
// program itself. Returns run()'s status; finish() is not needed after it.
int runWith(const std::string& folder, const std::function<void()>& atStop);

// Lets the program run to its next stop. False once run() has returned.
bool step();

// Steps until `done` holds (checked at each stop) or `limit` stops passed;
// true when it held.
bool stepUntil(const std::function<bool()>& done, int limit = 2000);

// Steps until the program shows `screen`; true when it does.
bool stepToScreen(velmoran::Screen screen, int limit = 2000);

// Ends the run if it still goes (as closing the window does), waits for it,
// goes back to the working folder start() left, and returns run()'s status.
// Safe to call twice.
int finish();

bool running();

// Called at each stop on the program's thread, e.g. to check invariants.
void atEachStop(std::function<void()> check);

// Until finish(), the BIOS tick count reads `ticks` at every poll of the
// program, so that a run seeded from it can be replayed. Takes effect for
// the next start() too when called before it.
void holdTicks(uint32_t ticks);

// The pointer in screen pixels (the driver counts x in half pixels).
void pointer(int x, int y, bool leftDown);
inline void pointer(Point p, bool leftDown) { pointer(p.x, p.y, leftDown); }

// Presses the button at (x, y) and steps until the screen changes (at most
// `limit` stops), then lets go. True when the screen changed.
bool clickAway(int x, int y, int limit = 10);
inline bool clickAway(Point p, int limit = 10) { return clickAway(p.x, p.y, limit); }

// Stops seen since start().
uint64_t stops();

// The pixel at (x, y) of the displayed frame.
uint8_t pixel(int x, int y);

// The text of console row `row` (1-based) from `column` (1-based, 1..40)
// for `cells` cells, read back from the frame by matching the 8 x 8 cells
// against the glyphs the console draws; '?' for a cell no glyph matches.
std::string consoleText(int row, int column, int cells);

}  // namespace gametest
