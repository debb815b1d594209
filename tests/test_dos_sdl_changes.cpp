// What the window front end draws when the frame changes: the window's
// pixels brought up to date through the frame's changed runs, checked
// against a plain picture scaled pixel by pixel, with the rectangles handed
// to the X server holding every pixel that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "DOS/frontend/frame_changes.h"
#include "DOS/frontend/frame_placement.h"
#include "DOS/sdl/video.h"
#include "support/window_sizes.h"

namespace {

using namespace dos::display;
using dos::sdl::video::MAX_RECTS;
using testsupport::WindowSize;

constexpr int FRAME_SIZE = FRAME_WIDTH * FRAME_HEIGHT;

// --- the window's pixels brought up to date --------------------------------------------

constexpr uint32_t BAND = 0xB0B0B0B0u;  // what the bands hold, never drawn over

// A DAC whose every entry gives a colour of its own.
std::vector<uint8_t> distinctDac() {
    std::vector<uint8_t> dac(768);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
    return dac;
}

// The window's pixels as the lookup that a DAC gives for them.
std::vector<uint32_t> lookupOf(const ShownFrame& shown) { return {shown.lookup, shown.lookup + 256}; }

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

// What the surface path does with a frame: takes its changes, scales them
// into the window and hands over the rectangles that hold them.
struct Drawn {
    std::unique_ptr<ShownFrame> shown = std::make_unique<ShownFrame>();
    std::unique_ptr<FrameChanges> changes = std::make_unique<FrameChanges>();
    std::vector<uint8_t> dac = distinctDac();
};

int draw(Window& w, Drawn& d, const std::vector<uint8_t>& frame, SDL_Rect* rects) {
    takeChanges(*d.shown, frame.data(), d.dac.data(), dos::sdl::video::joinGapFor(w.placement), *d.changes);
    dos::sdl::video::scaleChanges(w.placement, *d.shown, *d.changes, reinterpret_cast<uint8_t*>(w.pixels.data()),
                                  w.pitchPixels * 4);
    return dos::sdl::video::changedRects(w.placement, *d.changes, rects);
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

class DrawChanges : public ::testing::TestWithParam<WindowSize> {};

// Frame after frame, the window shows exactly the plain picture of the
// frame, `shown` follows the frame, and every window pixel that changed
// lies in a rectangle handed over, within the window.
TEST_P(DrawChanges, ShowsThePlainPictureAndHandsOverEveryChange) {
    const WindowSize& size = GetParam();
    Window w = openWindow(size.width, size.height);
    Drawn d;
    std::mt19937 random(5);
    std::vector<uint8_t> frame(FRAME_SIZE);
    for (uint8_t& p : frame) p = static_cast<uint8_t>(random());
    SDL_Rect rects[MAX_RECTS];
    draw(w, d, frame, rects);
    const std::vector<uint32_t> lookup = lookupOf(*d.shown);
    ASSERT_EQ(w.pixels, plainPicture(w.placement, w.pitchPixels, frame, lookup));

    for (int step = 0; step < 24; ++step) {
        change(frame, random, step % 4);
        const std::vector<uint32_t> before = w.pixels;
        const int count = draw(w, d, frame, rects);
        ASSERT_GE(count, 0);
        ASSERT_LE(count, MAX_RECTS);
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), d.shown->frame)) << "step " << step;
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
    Drawn d;
    std::vector<uint8_t> frame(FRAME_SIZE, 0);
    SDL_Rect rects[MAX_RECTS];
    draw(w, d, frame, rects);
    const std::vector<uint32_t> lookup = lookupOf(*d.shown);
    for (int tileX : {0, 16, 64})  // tiles in row 1: a run of two, one alone
        for (int y = 16; y < 32; ++y) frame[static_cast<size_t>(y) * FRAME_WIDTH + tileX + (y * 7) % 16] = 3;
    ASSERT_EQ(draw(w, d, frame, rects), 2);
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
    Drawn d;
    std::vector<uint8_t> frame(FRAME_SIZE, 0);
    SDL_Rect rects[MAX_RECTS];
    draw(w, d, frame, rects);
    const std::vector<uint32_t> lookup = lookupOf(*d.shown);
    // One pixel in every other 16-pixel column on every other row: each row
    // gives 10 rectangles of its own, 1,000 in all.
    for (int y = 2; y < FRAME_HEIGHT; y += 2)
        for (int x = 0; x < FRAME_WIDTH; x += 32) frame[static_cast<size_t>(y) * FRAME_WIDTH + x] = 1;
    const int count = draw(w, d, frame, rects);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(w.pixels, plainPicture(w.placement, w.pitchPixels, frame, lookup));
    const SDL_Rect box = rects[0];
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, firstAreaRow(w.placement, 2));
    EXPECT_EQ(box.y + box.h, firstAreaRow(w.placement, 199));
    EXPECT_EQ(box.w, firstAreaColumn(w.placement, 304));
}

}  // namespace
