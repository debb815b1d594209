// The frame scaled into the window's pixels by nearest neighbour, through
// the placement of DOS/frontend/frame_placement.h: each frame pixel becomes a block
// of whole window pixels.
//
// At big sizes this is a matter of memory traffic: at 4K a frame pixel is
// about 100 window pixels, the window's pixels (33 MB) are far larger than
// the cache, and only the X server reads them again. So a frame row's
// changed spans are scaled once into a row of scratch pixels, which stays in
// the cache, and copied from there to each window row that shows the frame
// row, in whole cache lines: a changed span is widened to the lines it
// touches (the pixels around it are drawn again as they are), and whole
// lines are written with streaming stores, which go to memory without first
// reading the line into the cache: half the traffic of ordinary stores.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DOS/sdl/video.h"

namespace dos::sdl::video {

using display::FRAME_WIDTH;

namespace {

constexpr int CACHE_LINE = LINE_PIXELS * 4;

// Copies `bytes` bytes from `from` to `to`; the whole cache lines of `to`
// with streaming stores, which finishCopies makes visible to others.
void copyPixels(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(__SSE2__)
    const size_t head = (CACHE_LINE - reinterpret_cast<uintptr_t>(to) % CACHE_LINE) % CACHE_LINE;
    if (bytes >= head + CACHE_LINE) {
        if (head) std::memcpy(to, from, head);
        to += head;
        from += head;
        bytes -= head;
        for (; bytes >= CACHE_LINE; bytes -= CACHE_LINE, to += CACHE_LINE, from += CACHE_LINE) {
            auto* line = reinterpret_cast<__m128i*>(to);
            const auto* source = reinterpret_cast<const __m128i*>(from);
            _mm_stream_si128(line, _mm_loadu_si128(source));
            _mm_stream_si128(line + 1, _mm_loadu_si128(source + 1));
            _mm_stream_si128(line + 2, _mm_loadu_si128(source + 2));
            _mm_stream_si128(line + 3, _mm_loadu_si128(source + 3));
        }
    }
#endif
    if (bytes) std::memcpy(to, from, bytes);
}

void finishCopies() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The most pixels a frame column is wide in the area (its width / 320
// rounded up), in fours.
int foursPerColumn(const display::FramePlacement& placement) {
    const int widest = (placement.width + FRAME_WIDTH - 1) / FRAME_WIDTH;
    return (widest + 3) / 4;
}

// Frame columns [first, end) into `scratch`, indexed by area column: each
// column's pixels written as FOURS stores of four; what a store writes past
// the column, the next column's stores write again, and past the last one
// `scratch` has room for it.
template <int FOURS>
void scaleColumns(const int32_t* start, const uint8_t* source, const uint32_t* lookup, int first, int end,
                  int fours, uint32_t* scratch) {
    const int count = FOURS > 0 ? FOURS : fours;
    for (int column = first; column < end; ++column) {
        uint32_t* out = scratch + start[column];
        const uint32_t colour = lookup[source[column]];
#if defined(__SSE2__)
        const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
        for (int i = 0; i < count; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), four);
#else
        for (int i = 0; i < 4 * count; ++i) out[i] = colour;
#endif
    }
}

// The frame column that area column `c` shows, looked for from frame column
// `near`, a few columns away.
int frameColumnAt(const display::FramePlacement& placement, int c, int near) {
    const int32_t* start = placement.columnStart.data();
    while (near > 0 && start[near] > c) --near;
    while (near < FRAME_WIDTH - 1 && start[near + 1] <= c) ++near;
    return near;
}

// The runs of whole cache lines that the spans widen to in a window row
// whose first `skew` pixels end on a line boundary: [left, right) in area
// columns, spans whose lines touch or overlap gathered into one run.
// Returns the number of runs, at most `count`.
struct Run {
    int first, end;
};
int lineRuns(const display::FramePlacement& placement, const Span* spans, int count, int skew, Run* runs) {
    const int32_t* start = placement.columnStart.data();
    int runCount = 0;
    for (int i = 0; i < count; ++i) {
        int left = start[spans[i].first], right = start[spans[i].end];
        left = std::max(left - (left - skew % LINE_PIXELS + LINE_PIXELS) % LINE_PIXELS, 0);
        right = std::min(right + (skew - right % LINE_PIXELS + LINE_PIXELS) % LINE_PIXELS, placement.width);
        if (runCount > 0 && left <= runs[runCount - 1].end) {
            runs[runCount - 1].end = std::max(runs[runCount - 1].end, right);
            continue;
        }
        runs[runCount++] = Run{left, right};
    }
    return runCount;
}

}  // namespace

void scaleSpans(const display::FramePlacement& placement, const uint8_t* frame, const uint32_t* lookup,
                uint8_t* pixels, int pitch, int row, const Span* spans, int count) {
    const int top = display::firstAreaRow(placement, row);
    const int bottom = display::firstAreaRow(placement, row + 1);
    if (top >= bottom || placement.width == 0 || count == 0) return;
    const int32_t* start = placement.columnStart.data();
    const uint8_t* source = frame + row * FRAME_WIDTH;

    // The scratch row: each span and a cache line's worth of pixels on
    // either side, enough for the widest line any window row widens it to.
    thread_local std::vector<uint32_t> scratch;
    const int fours = foursPerColumn(placement);
    scratch.resize(static_cast<size_t>(placement.width + 4 * fours));
    auto scale = fours == 1   ? scaleColumns<1>
                 : fours == 2 ? scaleColumns<2>
                 : fours == 3 ? scaleColumns<3>
                              : scaleColumns<0>;
    int scaledEnd = 0;  // frame columns below this are in scratch already
    for (int i = 0; i < count; ++i) {
        const int left = std::max(start[spans[i].first] - LINE_PIXELS, 0);
        const int right = std::min(start[spans[i].end] + LINE_PIXELS, placement.width);
        const int first = std::max(frameColumnAt(placement, left, spans[i].first), scaledEnd);
        const int end = frameColumnAt(placement, right - 1, spans[i].end - 1) + 1;
        if (first < end) scale(start, source, lookup, first, end, fours, scratch.data());
        scaledEnd = std::max(scaledEnd, end);
    }

    const auto* from = reinterpret_cast<const uint8_t*>(scratch.data());
    // Rows whose start lies as far from a line boundary share their runs; with
    // a pitch of whole lines, that is every row.
    Run runs[MAX_SPANS];
    int runCount = 0, runsSkew = -1;
    for (int r = top; r < bottom; ++r) {
        uint8_t* area =
            pixels + static_cast<ptrdiff_t>(placement.y + r) * pitch + static_cast<ptrdiff_t>(placement.x) * 4;
        // Pixels from the area's left edge to the first line boundary.
        const auto skew = static_cast<int>((CACHE_LINE - reinterpret_cast<uintptr_t>(area) % CACHE_LINE) % CACHE_LINE) / 4;
        if (skew != runsSkew) {
            runCount = lineRuns(placement, spans, count, skew, runs);
            runsSkew = skew;
        }
        for (int i = 0; i < runCount; ++i)
            if (runs[i].end > runs[i].first)
                copyPixels(area + runs[i].first * 4, from + runs[i].first * 4,
                           static_cast<size_t>(runs[i].end - runs[i].first) * 4);
    }
    finishCopies();
}

}  // namespace dos::sdl::video
