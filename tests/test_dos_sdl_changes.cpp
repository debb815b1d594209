// What the window front end draws when the frame changes: the changed runs
// of a row, and the window's pixels brought up to date through them, checked
// against a plain picture scaled pixel by pixel, with the rectangles handed
// to the X server holding every pixel that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "DOS/frontend/frame_placement.h"
#include "DOS/sdl/video.h"
#include "support/window_sizes.h"

namespace {

using namespace dos::display;
using dos::sdl::video::changedSpans;
using dos::sdl::video::drawChanges;
using dos::sdl::video::MAX_RECTS;
using dos::sdl::video::MAX_SPANS;
using dos::sdl::video::Span;
using testsupport::WindowSize;

constexpr int FRAME_SIZE = FRAME_WIDTH * FRAME_HEIGHT;

// --- changed spans of a row -----------------------------------------------------------

// Every changed pixel lies in a span; spans run left to right apart from
// each other, start and end on changed pixels, and hold unchanged pixels
// only in runs the join allows: at most `joinGap` long, or within one
// 8-pixel block.
void expectSpansOf(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& now, int joinGap) {
    Span spans[MAX_SPANS];
    const int count = changedSpans(shown.data(), now.data(), joinGap, spans);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, MAX_SPANS);
    std::vector<int> spanOf(FRAME_WIDTH, -1);
    for (int i = 0; i < count; ++i) {
        const Span s = spans[i];
        ASSERT_LT(s.first, s.end);
        ASSERT_GE(s.first, 0);
        ASSERT_LE(s.end, FRAME_WIDTH);
        if (i > 0) {
            ASSERT_GT(s.first, spans[i - 1].end) << "spans " << i - 1 << " and " << i << " touch";
        }
        EXPECT_NE(shown[s.first], now[s.first]) << "span " << i << " starts on an unchanged pixel";
        EXPECT_NE(shown[s.end - 1], now[s.end - 1]) << "span " << i << " ends on an unchanged pixel";
        for (int x = s.first; x < s.end; ++x) spanOf[x] = i;
        for (int x = s.first; x < s.end;) {  // runs of unchanged pixels inside
            if (shown[x] != now[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (shown[end] == now[end]) ++end;
            const bool oneBlock = x / 8 == (end - 1) / 8;
            EXPECT_TRUE(end - x <= joinGap || oneBlock) << "unchanged run " << x << ".." << end << " in a span";
            x = end;
        }
    }
    for (int x = 0; x < FRAME_WIDTH; ++x)
        EXPECT_TRUE(shown[x] == now[x] || spanOf[x] >= 0) << "changed pixel " << x << " in no span";
    for (int i = 1; i < count; ++i) {
        const int gap = spans[i].first - spans[i - 1].end;
        EXPECT_TRUE(gap > joinGap && spans[i].first / 8 != (spans[i - 1].end - 1) / 8)
            << "spans " << i - 1 << " and " << i << " should have been joined";
    }
}

TEST(ChangedSpans, EqualRowsHaveNone) {
    std::vector<uint8_t> row(FRAME_WIDTH, 7);
    Span spans[MAX_SPANS];
    EXPECT_EQ(changedSpans(row.data(), row.data(), 0, spans), 0);
}

TEST(ChangedSpans, EdgesOfTheRowAndSinglePixels) {
    std::vector<uint8_t> shown(FRAME_WIDTH, 0), now(FRAME_WIDTH, 0);
    now[0] = now[319] = now[100] = 1;  // the first and last pixels, one alone
    for (int joinGap : {0, 1, 16}) expectSpansOf(shown, now, joinGap);
    Span spans[MAX_SPANS];
    ASSERT_EQ(changedSpans(shown.data(), now.data(), 0, spans), 3);
    EXPECT_EQ(spans[0].first, 0);
    EXPECT_EQ(spans[0].end, 1);
    EXPECT_EQ(spans[1].first, 100);
    EXPECT_EQ(spans[1].end, 101);
    EXPECT_EQ(spans[2].first, 319);
    EXPECT_EQ(spans[2].end, 320);
}

// One pixel in every block: the most spans a row can have.
TEST(ChangedSpans, OnePixelInEveryBlockGivesTheMostSpans) {
    std::vector<uint8_t> shown(FRAME_WIDTH, 0), now(FRAME_WIDTH, 0);
    for (int x = 3; x < FRAME_WIDTH; x += 8) now[x] = 9;
    Span spans[MAX_SPANS];
    EXPECT_EQ(changedSpans(shown.data(), now.data(), 0, spans), MAX_SPANS);
    expectSpansOf(shown, now, 0);
}

TEST(ChangedSpans, RandomRowsAgainstEveryPixel) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> shown(FRAME_WIDTH), now(FRAME_WIDTH);
        for (uint8_t& p : shown) p = static_cast<uint8_t>(random() % 4);
        now = shown;
        const int changes = static_cast<int>(random() % 40);
        for (int i = 0; i < changes; ++i) {  // runs of 1 to 12 changed pixels
            const int at = static_cast<int>(random() % FRAME_WIDTH);
            const int length = 1 + static_cast<int>(random() % 12);
            for (int x = at; x < std::min(at + length, FRAME_WIDTH); ++x) now[x] = static_cast<uint8_t>(now[x] + 1);
        }
        const int joinGap = static_cast<int>(random() % 20);
        expectSpansOf(shown, now, joinGap);
        if (HasFatalFailure() || HasNonfatalFailure()) {
            ADD_FAILURE() << "trial " << trial << ", join gap " << joinGap;
            return;
        }
    }
}

// --- the window's pixels brought up to date --------------------------------------------

constexpr uint32_t BAND = 0xB0B0B0B0u;  // what the bands hold, never drawn over

std::vector<uint32_t> lookupTable() {
    std::vector<uint32_t> lookup(256);
    for (int i = 0; i < 256; ++i) lookup[static_cast<size_t>(i)] = 0x01000193u * static_cast<uint32_t>(i + 1);
    return lookup;
}

// The plain picture: each window pixel looked up on its own through the
// pointer's mapping; the bands as BAND.
std::vector<uint32_t> plainPicture(const FramePlacement& p, int pitchPixels, const std::vector<uint8_t>& frame,
                                   const std::vector<uint32_t>& lookup) {
    std::vector<uint32_t> pixels(static_cast<size_t>(pitchPixels) * p.displayHeight, BAND);
    for (int y = p.y; y < p.y + p.height; ++y)
        for (int x = p.x; x < p.x + p.width; ++x) {
            int dx = 0, dy = 0;
            windowToDriver(p, x, y, &dx, &dy);
            pixels[static_cast<size_t>(y) * pitchPixels + x] = lookup[frame[static_cast<size_t>(dy) * FRAME_WIDTH + dx / 2]];
        }
    return pixels;
}

// One change of the frame; each kind a way a program changes its frame.
void change(std::vector<uint8_t>& frame, std::mt19937& random, int kind) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    switch (kind) {
    case 0:  // scattered pixels
        for (int i = pick(200); i >= 0; --i) frame[static_cast<size_t>(pick(FRAME_SIZE))] ^= 0x5A;
        break;
    case 1:  // 16 x 16 tiles, some pixels of each (the water's animation)
        for (int t = pick(40); t >= 0; --t) {
            const int tx = 16 * pick(20), ty = 16 * pick(12);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (pick(2)) frame[static_cast<size_t>(ty + y) * FRAME_WIDTH + tx + x] += 1;
        }
        break;
    case 2:  // whole rows
        for (int r = pick(10); r >= 0; --r) std::fill_n(frame.begin() + pick(FRAME_HEIGHT) * FRAME_WIDTH, FRAME_WIDTH, pick(256));
        break;
    default:  // nothing
        break;
    }
}

struct Window {
    FramePlacement placement;
    int pitchPixels;  // rows padded, as a surface's may be
    std::vector<uint32_t> pixels;
};

Window openWindow(int width, int height) {
    Window w{fitPicture(width, height), width + 5, {}};
    w.pixels.assign(static_cast<size_t>(w.pitchPixels) * height, BAND);
    return w;
}

int draw(Window& w, const std::vector<uint32_t>& lookup, const std::vector<uint8_t>& frame, bool all,
         std::vector<uint8_t>& shown, SDL_Rect* rects) {
    return drawChanges(w.placement, lookup.data(), frame.data(), all, shown.data(),
                       reinterpret_cast<uint8_t*>(w.pixels.data()), w.pitchPixels * 4, rects);
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

class DrawChanges : public ::testing::TestWithParam<WindowSize> {};

// Frame after frame, the window shows exactly the plain picture of the
// frame, `shown` follows the frame, and every window pixel that changed
// lies in a rectangle handed over, within the window.
TEST_P(DrawChanges, ShowsThePlainPictureAndHandsOverEveryChange) {
    const WindowSize& size = GetParam();
    Window w = openWindow(size.width, size.height);
    const std::vector<uint32_t> lookup = lookupTable();
    std::mt19937 random(5);
    std::vector<uint8_t> frame(FRAME_SIZE), shown(FRAME_SIZE, 0);
    for (uint8_t& p : frame) p = static_cast<uint8_t>(random());
    SDL_Rect rects[MAX_RECTS];
    draw(w, lookup, frame, true, shown, rects);
    ASSERT_EQ(w.pixels, plainPicture(w.placement, w.pitchPixels, frame, lookup));

    for (int step = 0; step < 24; ++step) {
        change(frame, random, step % 4);
        const std::vector<uint32_t> before = w.pixels;
        const int count = draw(w, lookup, frame, false, shown, rects);
        ASSERT_GE(count, 0);
        ASSERT_LE(count, MAX_RECTS);
        ASSERT_EQ(shown, frame) << "step " << step;
        ASSERT_EQ(w.pixels, plainPicture(w.placement, w.pitchPixels, frame, lookup)) << "step " << step;
        for (int i = 0; i < count; ++i) {
            EXPECT_GT(rects[i].w, 0);
            EXPECT_GT(rects[i].h, 0);
            EXPECT_GE(rects[i].x, w.placement.x);
            EXPECT_GE(rects[i].y, w.placement.y);
            EXPECT_LE(rects[i].x + rects[i].w, w.placement.x + w.placement.width);
            EXPECT_LE(rects[i].y + rects[i].h, w.placement.y + w.placement.height);
        }
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const size_t at = static_cast<size_t>(y) * w.pitchPixels + x;
                if (before[at] == w.pixels[at]) continue;
                ASSERT_TRUE(std::any_of(rects, rects + count, [&](const SDL_Rect& r) { return inside(r, x, y); }))
                    << "step " << step << ": window pixel (" << x << ", " << y << ") changed outside every rectangle";
            }
        if (step % 4 == 3) {
            EXPECT_EQ(count, 0) << "nothing changed, yet rectangles were handed over";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawChanges, ::testing::ValuesIn(testsupport::WINDOW_SIZES),
                         ::testing::PrintToStringParamName());

// A band of changed 16 x 16 tiles is one rectangle for each run of tiles
// side by side, not one for each of its rows: each is a request the X
// server answers.
TEST(DrawChangesRects, EachRunOfChangedTilesIsOneRectangle) {
    Window w = openWindow(960, 720);
    const std::vector<uint32_t> lookup = lookupTable();
    std::vector<uint8_t> frame(FRAME_SIZE, 0), shown(FRAME_SIZE, 0);
    SDL_Rect rects[MAX_RECTS];
    draw(w, lookup, frame, true, shown, rects);
    for (int tileX : {0, 16, 64})  // tiles in row 1: a run of two, one alone
        for (int y = 16; y < 32; ++y) frame[static_cast<size_t>(y) * FRAME_WIDTH + tileX + (y * 7) % 16] = 3;
    ASSERT_EQ(draw(w, lookup, frame, false, shown, rects), 2);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].w, firstAreaColumn(w.placement, 32));
    EXPECT_EQ(rects[1].x, firstAreaColumn(w.placement, 64));
    EXPECT_EQ(rects[1].w, firstAreaColumn(w.placement, 80) - firstAreaColumn(w.placement, 64));
    for (const SDL_Rect& r : {rects[0], rects[1]}) {
        EXPECT_EQ(r.y, firstAreaRow(w.placement, 16));
        EXPECT_EQ(r.h, firstAreaRow(w.placement, 32) - firstAreaRow(w.placement, 16));
    }
}

// Changes in so many places that the rectangles would pass their limit: the
// box around them all is handed over instead, and still holds every change.
TEST(DrawChangesLimit, TooManyRectanglesGiveTheBoxAroundThem) {
    Window w = openWindow(960, 720);
    const std::vector<uint32_t> lookup = lookupTable();
    std::vector<uint8_t> frame(FRAME_SIZE, 0), shown(FRAME_SIZE, 0);
    SDL_Rect rects[MAX_RECTS];
    draw(w, lookup, frame, true, shown, rects);
    // One pixel in every other 16-pixel column on every other row: each row
    // gives 10 rectangles of its own, 1,000 in all.
    for (int y = 2; y < FRAME_HEIGHT; y += 2)
        for (int x = 0; x < FRAME_WIDTH; x += 32) frame[static_cast<size_t>(y) * FRAME_WIDTH + x] = 1;
    const int count = draw(w, lookup, frame, false, shown, rects);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(w.pixels, plainPicture(w.placement, w.pitchPixels, frame, lookup));
    const SDL_Rect box = rects[0];
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, firstAreaRow(w.placement, 2));
    EXPECT_EQ(box.y + box.h, firstAreaRow(w.placement, 199));
    EXPECT_EQ(box.w, firstAreaColumn(w.placement, 304));
}

}  // namespace
