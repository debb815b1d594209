// The points where tests watch and steer the program; the game itself only
// sets them.
#pragma once

#include <cstddef>

#include "VELMORAN/screens.h"

namespace velmoran {

// The screen run() is showing: set as each screen is entered, and to quit
// or failed when run() returns. Tests read it to know where the program is.
extern Screen currentScreen;

// Where the map's block comes from: malloc, unless a test puts a function
// of its own here (one that fails, or one that fills the block).
extern void* (*allocateMap)(size_t size);

}  // namespace velmoran
