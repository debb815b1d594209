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
#include <algorithm>
#include <cstring>

#include "DOS/sdl_video.h"

namespace dos::sdl::video::surface {
namespace {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;

// Changed runs this close are drawn as one: drawing the few unchanged
// pixels between them costs less than starting another run.
constexpr int JOIN_GAP = 2;
// The X server is handed rectangles whose sides fall on this many frame
// columns, so that the rows of a band of 16-pixel tiles that changed make
// one rectangle, not one for each row.
constexpr int RECT_GRAIN = 16;
// Each rectangle is a request the X server answers; past this many a frame,
// the box around them all is handed over instead.
constexpr int MAX_RECTS = 256;

struct Surface {
    SDL_Window* window = nullptr;
    SDL_Surface* pixels = nullptr;  // the window's pixels, as last fetched
    // Where the picture is drawn when the window's pixels are not 32-bit;
    // it is then copied onto them with a conversion.
    SDL_Surface* shadow = nullptr;
    uint32_t lookupFormat = SDL_PIXELFORMAT_UNKNOWN;  // lookup's pixel format
    display::FramePlacement placement;
    bool shown = false;  // the window shows shownFrame through shownDac
    bool stale = true;   // the whole window needs drawing again
    uint8_t shownFrame[machine::FRAME_SIZE] = {};
    uint8_t shownDac[768] = {};
    uint32_t lookup[256] = {};  // pixel value for each palette index
};

Surface state;

// The rectangles of the window that a draw changed, gathered row by row:
// consecutive frame rows whose changes fall in the same columns (rounded out
// to RECT_GRAIN) make one rectangle.
class ChangedRects {
public:
    explicit ChangedRects(const display::FramePlacement& placement) : placement_(placement) {}

    void addRow(int row, const Span* spans, int count) {
        Span grains[MAX_SPANS];
        int grainCount = 0;
        for (int i = 0; i < count; ++i) {
            const int first = spans[i].first / RECT_GRAIN * RECT_GRAIN;
            const int end = std::min((spans[i].end + RECT_GRAIN - 1) / RECT_GRAIN * RECT_GRAIN, FRAME_WIDTH);
            if (grainCount > 0 && first <= grains[grainCount - 1].end)
                grains[grainCount - 1].end = static_cast<int16_t>(end);
            else
                grains[grainCount++] = Span{static_cast<int16_t>(first), static_cast<int16_t>(end)};
        }
        if (grainCount == 0) return;
        box_.firstRow = std::min(box_.firstRow, row);
        box_.endRow = row + 1;
        box_.firstColumn = std::min<int>(box_.firstColumn, grains[0].first);
        box_.endColumn = std::max<int>(box_.endColumn, grains[grainCount - 1].end);
        if (openEndRow_ == row && sameColumns(grains, grainCount)) {
            openEndRow_ = row + 1;
            return;
        }
        closeOpen();
        std::copy(grains, grains + grainCount, open_);
        openCount_ = grainCount;
        openFirstRow_ = row;
        openEndRow_ = row + 1;
    }

    // The rectangles, in window pixels; `count` of them.
    const SDL_Rect* finish(int* count) {
        closeOpen();
        if (overflow_) {
            count_ = 0;
            add(box_.firstRow, box_.endRow, box_.firstColumn, box_.endColumn);
        }
        *count = count_;
        return rects_;
    }

private:
    struct Box {
        int firstRow = FRAME_HEIGHT, endRow = 0;
        int firstColumn = FRAME_WIDTH, endColumn = 0;
    };

    bool sameColumns(const Span* grains, int count) const {
        if (count != openCount_) return false;
        for (int i = 0; i < count; ++i)
            if (grains[i].first != open_[i].first || grains[i].end != open_[i].end) return false;
        return true;
    }

    void closeOpen() {
        for (int i = 0; i < openCount_; ++i) add(openFirstRow_, openEndRow_, open_[i].first, open_[i].end);
        openCount_ = 0;
        openEndRow_ = -1;
    }

    void add(int firstRow, int endRow, int firstColumn, int endColumn) {
        if (count_ == MAX_RECTS) {
            overflow_ = true;
            return;
        }
        const int top = display::firstAreaRow(placement_, firstRow);
        const int bottom = display::firstAreaRow(placement_, endRow);
        const int left = placement_.columnStart[static_cast<size_t>(firstColumn)];
        const int right = placement_.columnStart[static_cast<size_t>(endColumn)];
        if (top >= bottom || left >= right) return;
        rects_[count_++] = SDL_Rect{placement_.x + left, placement_.y + top, right - left, bottom - top};
    }

    const display::FramePlacement& placement_;
    Box box_;
    Span open_[MAX_SPANS];
    int openCount_ = 0;
    int openFirstRow_ = 0, openEndRow_ = -1;
    SDL_Rect rects_[MAX_RECTS];
    int count_ = 0;
    bool overflow_ = false;
};

// The surface the picture is drawn on, fetched again after every change of
// the window's size; null when SDL cannot give the window's pixels.
SDL_Surface* target() {
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (!surface) return nullptr;
    const bool resized = surface != state.pixels || surface->w != state.placement.displayWidth ||
                         surface->h != state.placement.displayHeight;
    if (resized) {
        state.pixels = surface;
        state.placement = display::fitPicture(surface->w, surface->h);
        if (state.shadow) SDL_FreeSurface(state.shadow);
        state.shadow = nullptr;
        if (surface->format->BytesPerPixel != 4)
            state.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        state.stale = true;
    }
    SDL_Surface* drawn = surface->format->BytesPerPixel == 4 ? surface : state.shadow;
    if (drawn && drawn->format->format != state.lookupFormat) {
        state.lookupFormat = drawn->format->format;
        state.shown = false;  // the lookup is made again for the new format
    }
    return drawn;
}

void draw(const uint8_t* frame, const uint8_t* dac) {
    if (!state.window) return;
    SDL_Surface* drawn = target();
    if (!drawn) return;
    const bool dacChanged = !state.shown || std::memcmp(dac, state.shownDac, sizeof state.shownDac) != 0;
    const bool all = dacChanged || state.stale;
    if (!all && std::memcmp(frame, state.shownFrame, sizeof state.shownFrame) == 0) return;
    if (dacChanged) {
        std::memcpy(state.shownDac, dac, sizeof state.shownDac);
        buildLookup(state.shownDac, drawn->format, state.lookup);
    }

    if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) {
        state.stale = true;  // try the whole window again next time
        return;
    }
    if (state.stale) SDL_FillRect(drawn, nullptr, SDL_MapRGB(drawn->format, 0, 0, 0));
    auto* pixels = static_cast<uint8_t*>(drawn->pixels);
    ChangedRects changed(state.placement);
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int start = row * FRAME_WIDTH;
        Span spans[MAX_SPANS];
        int count = 1;
        spans[0] = Span{0, FRAME_WIDTH};
        if (!all) count = changedSpans(state.shownFrame + start, frame + start, JOIN_GAP, spans);
        for (int i = 0; i < count; ++i) {
            const int first = spans[i].first, end = spans[i].end;
            std::memcpy(state.shownFrame + start + first, frame + start + first, static_cast<size_t>(end - first));
            scaleSpan(state.placement, state.shownFrame, state.lookup, pixels, drawn->pitch, row, first, end);
        }
        if (!state.stale) changed.addRow(row, spans, count);
    }
    if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);

    int rectCount = 1;
    SDL_Rect whole{0, 0, state.placement.displayWidth, state.placement.displayHeight};
    const SDL_Rect* rects = state.stale ? &whole : changed.finish(&rectCount);
    if (drawn == state.shadow) {
        for (int i = 0; i < rectCount; ++i) {
            SDL_Rect place = rects[i];
            SDL_BlitSurface(drawn, &rects[i], state.pixels, &place);
        }
    }
    if (rectCount > 0) SDL_UpdateWindowSurfaceRects(state.window, rects, rectCount);
    state.shown = true;
    state.stale = false;
}

void invalidate() { state.stale = true; }

void close() {
    if (state.shadow) SDL_FreeSurface(state.shadow);
    state.shadow = nullptr;
    state.pixels = nullptr;  // the window's, freed with it
    state.window = nullptr;
    state.placement = {};
    state.lookupFormat = SDL_PIXELFORMAT_UNKNOWN;
    state.shown = false;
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
