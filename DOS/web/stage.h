// The canvas on the page: where it goes in device pixels, the resolution
// it holds the frame at, and which frame pixel a pointer on it stands on.
// Plain C++, so it is tested without a browser.
//
// The picture is the largest 4:3 area of whole device pixels in the stage
// (the part of the page given to it). The canvas holds the frame enlarged
// by whole numbers, each frame pixel scaleX x scaleY canvas pixels (so
// every pixel is as wide as every other), and the browser smooths that to
// the shown size; where the whole-number size fills the area almost
// exactly, it is shown as it is, with no smoothing at all. A device pixel
// then shows mostly the frame pixel under its centre, and the pointer is
// mapped by that same rule.
#pragma once

#include "DOS/machine.h"

namespace dos::web {

struct CanvasPlace {
    double pixelRatio = 1;       // device pixels per CSS pixel
    int x = 0, y = 0;            // top left corner, device pixels from the viewport's
    int width = 0, height = 0;   // shown size in device pixels; 0 when the stage has no room
    int scaleX = 1, scaleY = 1;  // the canvas is FRAME_WIDTH * scaleX x FRAME_HEIGHT * scaleY
};

// The canvas in a stage of `width` x `height` CSS pixels whose top left
// corner is at (left, top) CSS pixels of the viewport, on a screen of
// `pixelRatio` device pixels per CSS pixel.
CanvasPlace placeCanvas(double left, double top, double width, double height, double pixelRatio);

// A pointer at (x, y) CSS pixels of the viewport, as pointer events give it
// (fractions, and anywhere once it left the stage), in the mouse driver's
// units: x in half pixels 0..639, y in rows 0..199, held at the canvas's
// edges.
void pointerToDriver(const CanvasPlace& canvas, double x, double y, int* driverX, int* driverY);

}  // namespace dos::web
