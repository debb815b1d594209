// The canvas's place in the page and the pointer mapped through it, with the
// geometry the window front end uses for its picture and pointer.
#include "DOS/web/stage.h"

#include <algorithm>
#include <cmath>

namespace dos::web {
namespace {

// Whole CSS pixels, the pixel under the point. A point far outside the stage
// is held at the edge anyway, so huge or undefined values are brought into
// an int's range first.
int wholePixel(double value) {
    constexpr double LIMIT = 1e6;
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::floor(std::clamp(value, -LIMIT, LIMIT)));
}

}  // namespace

void stageToDriver(const display::FramePlacement& canvas, double x, double y, int* driverX,
                   int* driverY) {
    display::windowToDriver(canvas, wholePixel(x), wholePixel(y), driverX, driverY);
}

}  // namespace dos::web
