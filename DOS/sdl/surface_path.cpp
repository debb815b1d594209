// The surface path: the frame scaled by the CPU into the window's own pixels
// (SDL's window surface; on X11 an image in shared memory that the X server
// copies onto the screen), through a 256-entry lookup built from the DAC.
// No OpenGL is involved: on a machine without a GPU, Mesa's software GL
// would cost far more than the scaling itself.
//
// Only what changed is drawn, and only that is handed to the X server: the
// play screen animates its water tile by tile, so most of a frame stays as
// it was, and at 4K each frame pixel is some 100 window pixels to write and
// to copy again on the X server's side.
#include "DOS/sdl/video.h"

namespace dos::sdl::video::surface {
namespace {

struct Surface {
    SDL_Window* window = nullptr;
    SDL_Surface* pixels = nullptr;  // the window's pixels, as last fetched
    // Where the picture is drawn when the window's pixels are not 32-bit;
    // it is then copied onto them with a conversion.
    SDL_Surface* shadow = nullptr;
    display::FramePlacement placement;
    bool stale = true;  // the whole window needs drawing again, bands included
    display::ShownFrame shown;
    display::FrameChanges changes;
};

Surface state;

// The surface the picture is drawn on, fetched again after every change of
// the window's size; null when SDL cannot give the window's pixels.
SDL_Surface* target() {
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (!surface) return nullptr;
    const bool resized = surface != state.pixels || surface->w != state.placement.displayWidth ||
                         surface->h != state.placement.displayHeight;
    if (resized) {
        keepPixelsPrivate(surface->pixels);  // a new surface is a new segment on X11
        state.pixels = surface;
        state.placement = display::fitPicture(surface->w, surface->h);
        if (state.shadow) SDL_FreeSurface(state.shadow);
        state.shadow = nullptr;
        display::PixelFormat format{};
        if (!pixelFormatOf(surface->format, &format))
            state.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        state.stale = true;
    }
    display::PixelFormat format{};
    SDL_Surface* drawn = pixelFormatOf(surface->format, &format) ? surface : state.shadow;
    if (!drawn) return nullptr;
    if (drawn == state.shadow) pixelFormatOf(drawn->format, &format);
    display::setFormat(state.shown, format);
    return drawn;
}

void draw(const uint8_t* frame, const uint8_t* dac) {
    if (!state.window) return;
    SDL_Surface* drawn = target();
    if (!drawn) return;
    if (state.stale) state.shown.stale = true;
    display::takeChanges(state.shown, frame, dac, joinGapFor(state.placement), state.changes);
    if (state.changes.empty() && !state.stale) return;

    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) {
        state.stale = true;  // try the whole window again next time
        return;
    }
    if (state.stale) SDL_FillRect(drawn, nullptr, SDL_MapRGB(drawn->format, 0, 0, 0));
    scaleChanges(state.placement, state.shown, state.changes, static_cast<uint8_t*>(drawn->pixels), drawn->pitch);
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
    SDL_Rect changed[MAX_RECTS];
    int rectCount = changedRects(state.placement, state.changes, changed);
    const SDL_Rect* rects = changed;
    SDL_Rect whole{0, 0, state.placement.displayWidth, state.placement.displayHeight};
    if (state.stale) {
        rects = &whole;
        rectCount = 1;
    }
    if (drawn == state.shadow) {
        for (int i = 0; i < rectCount; ++i) {
            SDL_Rect place = rects[i];
            SDL_BlitSurface(drawn, &rects[i], state.pixels, &place);
        }
    }
    if (rectCount > 0) SDL_UpdateWindowSurfaceRects(state.window, rects, rectCount);
    state.stale = false;
}

void invalidate() { state.stale = true; }

void close() {
    if (state.shadow) SDL_FreeSurface(state.shadow);
    state.shadow = nullptr;
    state.pixels = nullptr;  // the window's, freed with it
    state.window = nullptr;
    state.placement = {};
    state.shown.stale = true;
    state.stale = true;
}

const display::FramePlacement& placement() { return state.placement; }

}  // namespace

bool open(SDL_Window* window) {
    close();
    state.window = window;
    if (target()) return true;
    state.window = nullptr;
    return false;
}

const Path path{"surface", draw, invalidate, close, placement};

}  // namespace dos::sdl::video::surface
