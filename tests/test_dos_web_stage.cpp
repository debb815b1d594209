// The canvas on the page: its place and resolution in device pixels for a
// stage and a device pixel ratio, and the pointer, given in CSS pixels as
// pointer events give it, in the mouse driver's units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DOS/web/stage.h"

namespace {

using dos::web::CanvasPlace;

struct PlaceCase {
    const char* name;
    double left, top, width, height, ratio;  // the stage, CSS pixels
    CanvasPlace want;
};

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

const PlaceCase PLACE_CASES[] = {
    // 933 x 700 between bands; the frame enlarged 2 x 3 and smoothed.
    {"DesktopBandsLeftAndRight", 0, 0, 1000, 700, 1, {1, 33, 0, 933, 700, 2, 3}},
    // The same page on a screen of twice the pixels: twice the size, 5 x 7,
    // on whole CSS pixels.
    {"DesktopAtRatioTwo", 0, 0, 1000, 700, 2, {2, 66, 0, 1866, 1400, 5, 7}},
    // A phone in portrait: the width to the last whole CSS pixel of 4:3.
    {"PhonePortrait", 0, 0, 390, 292.5, 3, {3, 0, 0, 1167, 876, 3, 4}},
    // 1600 x 1200 is 5 x 6 exactly: shown as it is, nothing smoothed.
    {"WholeNumbersExactly", 0, 0, 1600, 1200, 1, {1, 0, 0, 1600, 1200, 5, 6}},
    // 1920 x 1440 holds 1920 x 1400, 97 % of the height: whole numbers, a
    // band of 20 pixels above and below.
    {"WholeNumbersNearlyFilling", 0, 0, 2560, 1440, 1, {1, 320, 20, 1920, 1400, 6, 7}},
    // 1440 x 1080 would hold only 1280 x 1000: smoothed instead.
    {"WholeNumbersTooSmall", 0, 0, 1920, 1080, 1, {1, 240, 0, 1440, 1080, 4, 5}},
    // At 2.75 device pixels a CSS pixel, 4 CSS pixels are the smallest
    // whole step of both: the stage's steps are 3 to 77 across (device
    // pixels 33 to 847) and 1 to 100 down.
    {"StageBetweenDevicePixels", 10.3, 1.0, 300.5, 400, 2.75, {2.75, 33, 253, 814, 605, 2, 3}},
    // Smaller than the frame: the canvas holds it once, smoothed down.
    {"SmallerThanTheFrame", 0, 0, 100, 50, 1, {1, 17, 0, 66, 50, 1, 1}},
    // A 4K screen: the canvas is at most 8 times the frame each way.
    {"EnlargementBounded", 0, 0, 3840, 2160, 1, {1, 480, 0, 2880, 2160, 8, 8}},
    {"EmptyStage", 5, 7, 0, 0, 1, {1, 5, 7, 0, 0, 1, 1}},
    {"NoRatioMeansOne", 0, 0, 400, 300, 0, {1, 0, 0, 400, 300, 1, 1}},
    {"UndefinedRatioMeansOne", 0, 0, 400, 300, NOT_A_NUMBER, {1, 0, 0, 400, 300, 1, 1}},
};

class CanvasPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CanvasPlacement, IsTheLargest43AreaOnWholeCssAndDevicePixels) {
    const PlaceCase& c = GetParam();
    const CanvasPlace got = dos::web::placeCanvas(c.left, c.top, c.width, c.height, c.ratio);
    EXPECT_EQ(got.pixelRatio, c.want.pixelRatio);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
    EXPECT_EQ(got.scaleX, c.want.scaleX);
    EXPECT_EQ(got.scaleY, c.want.scaleY);
}

INSTANTIATE_TEST_SUITE_P(Stages, CanvasPlacement, ::testing::ValuesIn(PLACE_CASES),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return std::string(info.param.name);
                         });

struct PointerCase {
    const char* name;
    double x, y;  // CSS pixels of the viewport
    int driverX, driverY;
};

// The desktop stage above: a 933 x 700 canvas at x 33.
const PointerCase POINTER_CASES[] = {
    {"CanvasTopLeft", 33, 0, 0, 0},
    {"FractionsInTheFirstDevicePixel", 33.99, 0.99, 0, 0},
    {"LeftBandHeldAtTheLeftEdge", 32.99, 350, 0, 100},
    {"RightBandHeldAtTheRightEdge", 990, 10, 639, 3},
    {"CanvasBottomRight", 965.5, 699.9, 639, 199},
    // Device pixels 465 and 466 of the canvas: their centres are at frame
    // columns 159.66 and 160.0.
    {"BeforeTheMiddleColumn", 498.9, 350, 319, 100},
    {"MiddleColumnByItsCentre", 499.5, 350, 320, 100},
    {"LeftThePageUpAndLeft", -250, -3, 0, 0},
    {"LeftThePageDownAndRight", 5000, 9000, 639, 199},
    {"HugeValues", 1e300, -1e300, 639, 0},
    {"Infinities", -INFINITE, INFINITE, 0, 199},
    {"NotANumber", NOT_A_NUMBER, NOT_A_NUMBER, 0, 0},
};

class PointerMapping : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerMapping, GivesTheDriverPositionHeldAtTheCanvasEdges) {
    const PointerCase& c = GetParam();
    const CanvasPlace canvas = dos::web::placeCanvas(0, 0, 1000, 700, 1);
    int x = -1, y = -1;
    dos::web::pointerToDriver(canvas, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.driverX);
    EXPECT_EQ(y, c.driverY);
}

INSTANTIATE_TEST_SUITE_P(Points, PointerMapping, ::testing::ValuesIn(POINTER_CASES),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PointerMapping, EmptyCanvasGivesTheCorner) {
    const CanvasPlace canvas = dos::web::placeCanvas(0, 0, 0, 0, 1);
    int x = -1, y = -1;
    dos::web::pointerToDriver(canvas, 10, 10, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// What a browser draws: device pixel d of the canvas shows, smoothed, the
// canvas pixel nearest its centre, (d + 1/2) * canvas size / shown size;
// that canvas pixel belongs to frame pixel (canvas pixel / enlargement).
int drawnFramePixel(int device, int shown, int frameSize, int scale) {
    const double canvasPixel = std::floor((device + 0.5) * frameSize * scale / shown);
    return static_cast<int>(canvasPixel) / scale;
}

// Every device pixel of the canvas, at the ratios phones and desktops have:
// a pointer anywhere in it reaches the frame pixel drawn there, each frame
// pixel is reached, and the mapping never goes back.
TEST(PointerMapping, LandsOnTheFramePixelDrawnUnderEveryDevicePixel) {
    for (double ratio : {1.0, 2.0, 2.75, 3.0}) {
        const CanvasPlace canvas = dos::web::placeCanvas(0.4, 12.2, 411.3, 380.7, ratio);
        ASSERT_GT(canvas.width, 0);
        int lastColumn = -1;
        for (int d = 0; d < canvas.width; ++d) {
            const int want = drawnFramePixel(d, canvas.width, dos::FRAME_WIDTH, canvas.scaleX);
            for (double within : {0.01, 0.5, 0.99}) {
                int x = -1, y = -1;
                dos::web::pointerToDriver(canvas, (canvas.x + d + within) / ratio, 200, &x, &y);
                ASSERT_EQ(x / 2, want) << "ratio " << ratio << ", device column " << d << " + " << within;
            }
            ASSERT_LE(want, lastColumn + 1) << "no frame column is skipped";
            ASSERT_GE(want, lastColumn);
            lastColumn = want;
        }
        EXPECT_EQ(lastColumn, dos::FRAME_WIDTH - 1);
        int lastRow = -1;
        for (int d = 0; d < canvas.height; ++d) {
            const int want = drawnFramePixel(d, canvas.height, dos::FRAME_HEIGHT, canvas.scaleY);
            int x = -1, y = -1;
            dos::web::pointerToDriver(canvas, 100, (canvas.y + d + 0.5) / ratio, &x, &y);
            ASSERT_EQ(y, want) << "ratio " << ratio << ", device row " << d;
            ASSERT_LE(want, lastRow + 1);
            lastRow = want;
        }
        EXPECT_EQ(lastRow, dos::FRAME_HEIGHT - 1);
    }
}

}  // namespace
