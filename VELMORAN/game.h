// The program: start-up, the screens and the one exit path.
#pragma once

#include <cstdint>

#include "NURV/NURV.h"

namespace velmoran {

// The tile sheet's palette, owned from loading until the exit path.
extern nurv::paletteEntry* pal;

// Runs the whole program and returns its exit status: 0 when the player
// quits or the window is closed, 1 after a loading failure or a failed map
// allocation. The emulated PC's front end must be installed first.
int run();

}  // namespace velmoran
