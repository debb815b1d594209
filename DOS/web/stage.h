// The page's stage, the free area the canvas is placed in: where the
// canvas goes and what a pointer position there means to the mouse driver.
// Plain C++, so it is tested without a browser.
#pragma once

#include "DOS/frontend/frame_placement.h"

namespace dos::web {

// The canvas goes where display::fitPicture puts the picture in a stage of
// that many CSS pixels: the same 4:3 area the window front end uses.

// A pointer at (x, y) CSS pixels from the stage's top left corner, as the
// page reports it (fractions, and anywhere once it left the stage), in the
// driver's units: x in half pixels 0..639, y in rows 0..199, held at the
// canvas's edges.
void stageToDriver(const display::FramePlacement& canvas, double x, double y, int* driverX,
                   int* driverY);

}  // namespace dos::web
