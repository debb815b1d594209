// The pointer on the page: CSS pixel positions from the stage's corner, as
// pointer events give them, in the mouse driver's units through the
// canvas's 4:3 place in the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DOS/frontend/frame_placement.h"
#include "DOS/web/stage.h"

namespace {

struct PointerCase {
    const char* name;
    int stageWidth, stageHeight;
    double x, y;
    int driverX, driverY;
};

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// A 1000 x 700 stage holds a 933 x 700 canvas at x 33 with bands left and
// right; a 600 x 900 stage a 600 x 450 canvas at y 225, bands above and below.
const PointerCase POINTER_CASES[] = {
    {"CanvasTopLeft", 1000, 700, 33, 0, 0, 0},
    {"FractionsInTheFirstPixel", 1000, 700, 33.9, 0.99, 0, 0},
    {"LeftBandHeldAtTheLeftEdge", 1000, 700, 32.99, 350, 0, 100},
    {"RightBandHeldAtTheRightEdge", 1000, 700, 990, 10, 639, 2},
    {"CanvasBottomRight", 1000, 700, 965.5, 699.9, 639, 199},
    {"CanvasMiddle", 1000, 700, 499.5, 350, 319, 100},
    {"BandAboveHeldAtTheTop", 600, 900, 300, 100, 320, 0},
    {"BandBelowHeldAtTheBottom", 600, 900, 0, 899, 0, 199},
    {"LastRowBeforeTheBandBelow", 600, 900, 599, 674.5, 638, 199},
    {"LeftThePageUpAndLeft", 1000, 700, -250, -3, 0, 0},
    {"LeftThePageDownAndRight", 1000, 700, 5000, 9000, 639, 199},
    {"HugeValues", 1000, 700, 1e300, -1e300, 639, 0},
    {"Infinities", 1000, 700, -INFINITE, INFINITE, 0, 199},
    {"NotANumber", 1000, 700, NOT_A_NUMBER, NOT_A_NUMBER, 0, 0},
    {"EmptyStage", 0, 0, 10, 10, 0, 0},
};

class PointerMapping : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerMapping, GivesTheDriverPositionHeldAtTheCanvasEdges) {
    const PointerCase& c = GetParam();
    const dos::display::FramePlacement canvas =
        dos::display::fitPicture(c.stageWidth, c.stageHeight);
    int x = -1, y = -1;
    dos::web::stageToDriver(canvas, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.driverX);
    EXPECT_EQ(y, c.driverY);
}

INSTANTIATE_TEST_SUITE_P(Stages, PointerMapping, ::testing::ValuesIn(POINTER_CASES),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
