// Lines and polygon outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "DOS/headless.h"
#include "DOS/machine.h"
#include "NURV/NURV.h"

namespace {

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

constexpr uint8_t INK = 9;

class Lines : public ::testing::Test {
protected:
    // Every test starts from a freshly reset headless machine in mode 0x13, so no ink or mode
    // state carries over from an earlier test.
    void SetUp() override {
        dos::headless::reset();
        nurv::setVideo(0x13);
    }

    // Zeroes the whole VGA window, not just the visible frame, so pixels that land past the frame,
    // as in the negative-coordinate test, also start from zero.
    static void clear() { std::memset(dos::machine::vgaWindow(), 0, dos::machine::VGA_WINDOW_SIZE); }

    // Scans only the first FRAME_SIZE bytes and maps offset i to (i % 320, i / 320); for example,
    // offset 641 becomes (1, 2). Ink written beyond the frame is not collected here.
    static Pixels drawn() {
        Pixels p;
        const uint8_t* f = dos::machine::vgaWindow();
        for (int i = 0; i < int(dos::machine::FRAME_SIZE); ++i)
            if (f[i] == INK) p.insert({i % 320, i / 320});
        return p;
    }

    // Each call wipes what an earlier call drew, so a test that builds expected pixels from
    // several lines must clear again before the drawing it checks.
    static Pixels line(int fx, int fy, int tx, int ty) {
        clear();
        nurv::plotLine(int16_t(fx), int16_t(fy), int16_t(tx), int16_t(ty), INK);
        return drawn();
    }
};

// Each case is drawn in both directions and must give the same pixels. Where the true line passes
// exactly half-way, the table takes the pixel on the side of the endpoint with the smaller major
// coordinate. At x=2 of (0,0)-(4,1) the true y is 0.5 and the table wants 0. At x=1 of (0,3)-(6,0)
// it is 2.5 and the table wants 3.
TEST_F(Lines, KnownLines) {
    struct Case {
        int fx, fy, tx, ty;
        Pixels pixels;
    };
    const Case cases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 3, 6, 0, {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 0}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {5, 5, 5, 5, {{5, 5}}},
        {3, 2, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {2, 3, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.fx, c.fy, c.tx, c.ty), c.pixels)
            << "plotLine(" << c.fx << ", " << c.fy << ", " << c.tx << ", " << c.ty << ")";
        EXPECT_EQ(line(c.tx, c.ty, c.fx, c.fy), c.pixels)
            << "plotLine(" << c.tx << ", " << c.ty << ", " << c.fx << ", " << c.fy << ")";
    }
}

// Over many random screen lines: one pixel per step of the major axis, both
// endpoints, each pixel within half a pixel of the true line, and the same
// pixels whichever endpoint comes first.
TEST_F(Lines, RandomLinesKeepTheirRules) {
    // A fixed seed makes every run draw the same 400 lines, so a failure can be repeated.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> xs(0, 319), ys(0, 199), coin(0, 3);
    for (int n = 0; n < 400; ++n) {
        int fx = xs(random), fy = ys(random), tx = xs(random), ty = ys(random);
        // About one line in four gets |tx - fx| equal to |ty - fy|, an exact diagonal, unless the
        // clamp to 0..319 cuts it short.
        if (coin(random) == 0) tx = std::clamp(fx + (ty - fy), 0, 319);  // some at 45 degrees
        SCOPED_TRACE(::testing::Message() << "plotLine(" << fx << ", " << fy << ", " << tx << ", " << ty << ")");
        Pixels p = line(fx, fy, tx, ty);
        int adx = std::abs(tx - fx), ady = std::abs(ty - fy);
        // One pixel for each step of the major axis: (10,5)-(13,12) has adx 3 and ady 7, so it
        // needs 8 pixels. This is an assertion because the per-step walk below relies on the
        // count.
        ASSERT_EQ(int(p.size()), std::max(adx, ady) + 1);
        EXPECT_TRUE(p.count({fx, fy}));
        EXPECT_TRUE(p.count({tx, ty}));
        EXPECT_EQ(line(tx, ty, fx, fy), p);

        // A tie (adx == ady) counts as y-major. On an exact diagonal each row and each column
        // holds exactly one pixel, so either walk would pass.
        bool yMajor = ady >= adx;
        // Walk along the major axis from the lower end.
        int s0 = yMajor ? std::min(fy, ty) : std::min(fx, tx);
        // sMinor is the minor coordinate at the end with the smaller major coordinate, and eMinor
        // is the one at the other end. So minor is signed and gives the direction the line moves
        // across.
        int sMinor = yMajor ? (fy <= ty ? fx : tx) : (fx <= tx ? fy : ty);
        int eMinor = yMajor ? (fy <= ty ? tx : fx) : (fx <= tx ? ty : fy);
        int major = std::max(adx, ady), minor = eMinor - sMinor;
        int previous = sMinor;
        for (int k = 0; k <= major; ++k) {
            int found = -1, count = 0;
            for (const Pixel& px : p) {
                int a = yMajor ? px.second : px.first, b = yMajor ? px.first : px.second;
                // Counts every pixel whose major coordinate is this step. More than one would
                // break the one-pixel-per-step rule, and none would leave a gap.
                if (a == s0 + k) found = b, ++count;
            }
            ASSERT_EQ(count, 1) << "step " << k;
            // Neighbouring steps may differ by at most one on the minor axis, which keeps the line
            // connected.
            EXPECT_LE(std::abs(found - previous), 1) << "step " << k;
            // |found - ideal| <= 1/2, in integers.
            EXPECT_LE(std::abs(2 * (found - sMinor) * major - 2 * k * minor), major) << "step " << k;
            previous = found;
        }
    }
}

// -1 reaches the plotter as 0xFFFF, so x = 65535 on row 0 writes byte 65535 of the window. drawn()
// stops at the frame and sees only the two on-screen pixels.
TEST_F(Lines, NegativeCoordinatesReachPlotPixelAsTheir16BitPattern) {
    clear();
    nurv::plotLine(-1, 0, 1, 0, INK);
    EXPECT_EQ(dos::machine::vgaWindow()[65535], INK);  // (65535, 0)
    EXPECT_EQ(drawn(), (Pixels{{0, 0}, {1, 0}}));
}

// The loop must end at x = 32767, not step past the top of int16_t and wrap to negative x. The
// count covers the whole window because these x values lie past the frame.
TEST_F(Lines, EndAtTheTopOfThe16BitRangeStops) {
    clear();
    nurv::plotLine(32765, 0, 32767, 0, INK);
    int n = 0;
    for (uint32_t i = 0; i < dos::machine::VGA_WINDOW_SIZE; ++i) n += dos::machine::vgaWindow()[i] == INK;
    EXPECT_EQ(n, 3);
}

TEST_F(Lines, PolygonDrawsEveryEdgeAndTheClosingOne) {
    int32_t v[] = {0, 0, 5, 5, 10, 0};
    clear();
    nurv::plotPoly(3, v, INK);
    Pixels expected = line(0, 0, 5, 5);
    Pixels second = line(5, 5, 10, 0), closing = line(0, 0, 10, 0);
    expected.insert(second.begin(), second.end());
    expected.insert(closing.begin(), closing.end());
    clear();
    nurv::plotPoly(3, v, INK);
    EXPECT_EQ(drawn(), expected);
    // The edges are 6, 6 and 11 pixels long, and each of the three corners belongs to two edges,
    // so it is counted twice in the sum.
    EXPECT_EQ(expected.size(), 6u + 6u + 11u - 3u);  // three corners shared
}

TEST_F(Lines, PolygonTakesTheLow16BitsOfEachCoordinate) {
    // Only the low 16 bits count: 0x10003 becomes x = 3 and 0x20007 becomes x = 7. The edge and
    // the closing edge cover the same pixels.
    int32_t v[] = {0x10003, 2, 0x20007, 2};
    clear();
    nurv::plotPoly(2, v, INK);
    EXPECT_EQ(drawn(), line(3, 2, 7, 2));
}

// With one vertex the closing edge runs from the vertex to itself, which is one pixel.
TEST_F(Lines, PolygonOfOneVertexIsOnePixel) {
    int32_t v[] = {7, 9};
    clear();
    nurv::plotPoly(1, v, INK);
    EXPECT_EQ(drawn(), (Pixels{{7, 9}}));
}

TEST_F(Lines, PolygonWithoutVerticesDrawsNothing) {
    clear();
    // The array is never read: a null one would crash if it were.
    nurv::plotPoly(0, nullptr, INK);
    // A negative count is handled like zero and draws nothing.
    nurv::plotPoly(-5, nullptr, INK);
    EXPECT_TRUE(drawn().empty());
}

}  // namespace
