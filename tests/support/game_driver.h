// Runs the whole program, velmoran::run(), on the headless machine, one pass
// at a time. The program runs on a thread of its own and stops at every
// finished picture (each retrace, once per pass of a screen) and, on the end
// screen, at each wait for a key; the test acts between stops. Only one of
// the two threads runs at any moment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VELMORAN/screens.h"

namespace gametest {

// Resets the headless machine, changes into `folder` (which holds DATA/)
// and starts run(); returns at its first stop.
void start(const std::string& folder);

// Lets the program run to its next stop. False once run() has returned.
bool step();

// Steps until `done` holds (checked at each stop) or `limit` stops passed;
// true when it held.
bool stepUntil(const std::function<bool()>& done, int limit = 2000);

// Steps until the program shows `screen`; true when it does.
bool stepToScreen(velmoran::Screen screen, int limit = 2000);

// Ends the run if it still goes (as closing the window does), waits for it
// and returns run()'s status. Safe to call twice.
int finish();

bool running();

// Called at each stop on the program's thread, e.g. to check invariants.
void atEachStop(std::function<void()> check);

// The pointer in screen pixels (the driver counts x in half pixels).
void pointer(int x, int y, bool leftDown);

// Presses the button at (x, y) and steps until the screen changes (at most
// `limit` stops), then lets go. True when the screen changed.
bool clickAway(int x, int y, int limit = 10);

// Stops seen since start().
uint64_t stops();

// The pixel at (x, y) of the displayed frame.
uint8_t pixel(int x, int y);

// The text of console row `row` (1-based) from `column` (1-based, 1..40)
// for `cells` cells, read back from the frame by matching the 8 x 8 cells
// against the glyphs the console draws; '?' for a cell no glyph matches.
std::string consoleText(int row, int column, int cells);

}  // namespace gametest
