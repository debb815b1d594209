// The video side of the SDL2 window front end as its other pieces see it:
// the window (window.cpp), the two ways of drawing the frame into it
// (surface_path.cpp, renderer_path.cpp; what changed in the frame comes
// from DOS/frontend/frame_changes.h), the surface path's scaling of the
// changes (changes.cpp, scale.cpp) and the window's pixels kept private
// (private_pixels.cpp). Only DOS/sdl/*.cpp and the front end's own tests
// include this header.
//
// Threads: everything here runs on the window thread (exchange.h), which
// owns the window.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "DOS/frontend/frame_changes.h"
#include "DOS/frontend/frame_placement.h"
#include "DOS/machine.h"

namespace dos::sdl::video {

// The window, null while the machine is off.
SDL_Window* handle();
// The next draw shows the whole picture again even if the frame did not
// change (the window was resized, uncovered or switched to full screen).
void invalidate();
void toggleFullScreen();
// The pointer at window point (windowX, windowY) in the driver's units.
void pointerToDriver(int windowX, int windowY, int* x, int* y);

using display::MAX_SPANS;
using display::Span;

// Pixels of 32 bits in a cache line of 64 bytes.
constexpr int LINE_PIXELS = 16;

// Draws the `count` spans of frame row `row` into 32-bit pixels whose row 0
// is the window's top row, each frame byte through `lookup`. Each span is
// widened to the whole cache lines it touches in each window row, the
// pixels it takes in drawn as the frame shows them; the rest of the window
// is left as it is.
void scaleSpans(const display::FramePlacement& placement, const uint8_t* frame, const uint32_t* lookup,
                uint8_t* pixels, int pitch, int row, const Span* spans, int count);

// Each rectangle handed to the X server is a request it answers; past this
// many a frame, the box around them all is handed over instead.
constexpr int MAX_RECTS = 256;

// How far apart two changed runs of a row may be and still be drawn as one
// span on a window of this placement (see display::changedSpans).
int joinGapFor(const display::FramePlacement& placement);

// Draws the changes into window pixels of a whole window of the
// placement's size, 32 bits each, `pitch` bytes a row, from `shown` (whose
// frame and lookup they were taken into).
void scaleChanges(const display::FramePlacement& placement, const display::ShownFrame& shown,
                  const display::FrameChanges& changes, uint8_t* pixels, int pitch);

// The rectangles of the window, in window pixels, that hold every pixel
// scaleChanges drew for `changes` (at most MAX_RECTS); returns their count.
int changedRects(const display::FramePlacement& placement, const display::FrameChanges& changes, SDL_Rect* rects);

// The display's pixel format for a surface of SDL's: false when its pixels
// are not 32 bits with 8 bits a colour.
bool pixelFormatOf(const SDL_PixelFormat* format, display::PixelFormat* pixel);

// A way of drawing the frame into the window. Each draw shows what changed
// since the last one: nothing, the changed parts, or all of it after
// invalidate() or a change of the DAC.
struct Path {
    const char* name;
    void (*draw)(const uint8_t* frame, const uint8_t* dac);
    void (*invalidate)();
    void (*close)();
    // Where the frame lies in the drawn pixels.
    const display::FramePlacement& (*placement)();
};

// The window's own pixels (SDL's window surface), scaled by the CPU.
namespace surface {
// False with SDL's error set when the window gives no pixels.
bool open(SDL_Window* window);
extern const Path path;
}  // namespace surface

// An SDL renderer: the frame as a 320 x 200 texture scaled by the GPU,
// presented as soon as it is drawn (the program's retrace() paces it).
namespace renderer {
// Opens an accelerated renderer on `window`. With `softwareToo` false, one
// that draws with the CPU (SDL's software renderer, Mesa's llvmpipe or
// softpipe) is refused. False with SDL's error set when none is had; the
// window may then have been made again for OpenGL.
bool open(SDL_Window* window, bool softwareToo);
extern const Path path;
}  // namespace renderer

// Gives the shared-memory segment that holds `pixels` (the window surface's
// on X11) to its owner alone, reading and writing; nothing when `pixels`
// lie in no such segment (private_pixels.cpp).
void keepPixelsPrivate(const void* pixels);
// A segment's permission bits `mode` with all but the owner's reading and
// writing taken away.
int privateMode(int mode);

}  // namespace dos::sdl::video
