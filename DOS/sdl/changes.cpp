// The frame's changes in the window: the window's pixels drawn again for
// them, and the rectangles of the window that hold them.
#include <algorithm>

#include "DOS/sdl/video.h"

namespace dos::sdl::video {

using display::FRAME_HEIGHT;
using display::FRAME_WIDTH;

namespace {

// The X server is handed rectangles whose sides fall on this many frame
// columns, so that the rows of a band of 16-pixel tiles that changed make
// one rectangle, not one for each row.
constexpr int RECT_GRAIN = 16;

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

    // Puts the rectangles, in window pixels, in `rects`; returns their count.
    int finish(SDL_Rect* rects) {
        closeOpen();
        if (overflow_) {
            count_ = 0;
            add(box_.firstRow, box_.endRow, box_.firstColumn, box_.endColumn);
        }
        std::copy(rects_, rects_ + count_, rects);
        return count_;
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

}  // namespace

int joinGapFor(const display::FramePlacement& placement) {
    // Changed runs less than a cache line of the window apart are drawn as
    // one span: the scaling widens each span to whole lines anyway.
    return placement.width > 0 ? LINE_PIXELS * FRAME_WIDTH / placement.width : 0;
}

void scaleChanges(const display::FramePlacement& placement, const display::ShownFrame& shown,
                  const display::FrameChanges& changes, uint8_t* pixels, int pitch) {
    for (int row = changes.firstRow; row < changes.endRow; ++row)
        scaleSpans(placement, shown.frame, shown.lookup, pixels, pitch, row, changes.spans[row], changes.spanCount[row]);
}

int changedRects(const display::FramePlacement& placement, const display::FrameChanges& changes, SDL_Rect* rects) {
    ChangedRects changed(placement);
    for (int row = changes.firstRow; row < changes.endRow; ++row)
        changed.addRow(row, changes.spans[row], changes.spanCount[row]);
    return changed.finish(rects);
}

bool pixelFormatOf(const SDL_PixelFormat* format, display::PixelFormat* pixel) {
    if (format->BytesPerPixel != 4 || format->Rloss || format->Gloss || format->Bloss) return false;
    *pixel = display::PixelFormat{format->Rshift, format->Gshift, format->Bshift, format->Amask};
    return true;
}

}  // namespace dos::sdl::video
