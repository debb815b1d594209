// The canvas's place on the page and the pointer mapped through it.
//
// Why a whole-number enlargement smoothed to the final size: the 4:3
// picture of 320 x 200 pixels is almost never a whole multiple of the
// frame in both directions (its pixels are 1.2 times as tall as wide), so
// scaling by nearest neighbour straight to the shown size makes some
// columns and rows one device pixel wider than others. Enlarging by whole
// numbers first keeps every pixel the same size, and the smoothing that
// brings it to the shown size only blends the one device pixel on each
// pixel's edge. Where a whole-number size fills the area almost exactly,
// it is shown as it is and nothing is blended.
#include "DOS/web/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dos::web {
namespace {

// A point far outside the viewport is held at the canvas's edge anyway, so
// huge or undefined values are brought into range first.
constexpr double LIMIT = 1e6;
// Stage edges given in CSS pixels come with rounding noise.
constexpr double NOISE = 1e-3;
// Shown as it is when the whole-number size is at least this share (in
// per cent) of the area in both directions.
constexpr int64_t WHOLE_FILL_PERCENT = 97;
// The canvas's enlargement at most: a 4K screen's picture is smoothed from
// 2560 x 1600 rather than held in a canvas of 100 MB.
constexpr int64_t MAX_SCALE = 8;

double bounded(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, -LIMIT, LIMIT);
}

// The device pixel holding a point `css` CSS pixels from the viewport's edge.
int64_t devicePixel(double css, double ratio) {
    return static_cast<int64_t>(std::floor(bounded(css) * ratio));
}

// The smallest whole number of CSS pixels that is a whole number of device
// pixels (4 at a ratio of 2.75, 1 at 1, 2 or 3); 1 where none up to 16 is.
int cssStep(double ratio) {
    for (int step = 1; step <= 16; ++step) {
        const double device = step * ratio;
        if (std::abs(device - std::round(device)) < 1e-6) return step;
    }
    return 1;
}

}  // namespace

CanvasPlace placeCanvas(double left, double top, double width, double height, double pixelRatio) {
    CanvasPlace place;
    const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? std::clamp(pixelRatio, 0.25, 16.0) : 1;
    place.pixelRatio = ratio;
    // Browsers place an element on whole CSS pixels or on whole device
    // pixels (it differs from one to another and with emulated screens), so
    // the canvas takes only places and sizes that are whole in both: steps
    // of `step` CSS pixels, `unit` device pixels.
    const int step = cssStep(ratio);
    const auto unit = static_cast<int64_t>(std::max(1.0, std::round(step * ratio)));
    const double x0 = std::ceil(bounded(left) / step - NOISE), y0 = std::ceil(bounded(top) / step - NOISE);
    const double x1 = std::floor((bounded(left) + bounded(width)) / step + NOISE);
    const double y1 = std::floor((bounded(top) + bounded(height)) / step + NOISE);
    const int64_t stageWidth = static_cast<int64_t>(std::max(x1 - x0, 0.0)) * unit;
    const int64_t stageHeight = static_cast<int64_t>(std::max(y1 - y0, 0.0)) * unit;
    int64_t shownWidth = 0, shownHeight = 0;
    if (stageWidth * 3 >= stageHeight * 4) {
        shownHeight = stageHeight;
        shownWidth = stageHeight * 4 / 3;
    } else {
        shownWidth = stageWidth;
        shownHeight = stageWidth * 3 / 4;
    }
    shownWidth -= shownWidth % unit;
    shownHeight -= shownHeight % unit;
    place.x = static_cast<int>(static_cast<int64_t>(x0) * unit);
    place.y = static_cast<int>(static_cast<int64_t>(y0) * unit);
    if (shownWidth == 0 || shownHeight == 0) return place;

    const int64_t scaleX = std::clamp<int64_t>(shownWidth / FRAME_WIDTH, 1, MAX_SCALE);
    const int64_t scaleY = std::clamp<int64_t>(shownHeight / FRAME_HEIGHT, 1, MAX_SCALE);
    const int64_t wholeWidth = scaleX * FRAME_WIDTH, wholeHeight = scaleY * FRAME_HEIGHT;
    if (wholeWidth <= shownWidth && wholeHeight <= shownHeight && wholeWidth % unit == 0 && wholeHeight % unit == 0 &&
        wholeWidth * 100 >= shownWidth * WHOLE_FILL_PERCENT && wholeHeight * 100 >= shownHeight * WHOLE_FILL_PERCENT) {
        shownWidth = wholeWidth;
        shownHeight = wholeHeight;
    }
    // Centred, on a whole step.
    place.x += static_cast<int>((stageWidth - shownWidth) / unit / 2 * unit);
    place.y += static_cast<int>((stageHeight - shownHeight) / unit / 2 * unit);
    place.width = static_cast<int>(shownWidth);
    place.height = static_cast<int>(shownHeight);
    place.scaleX = static_cast<int>(scaleX);
    place.scaleY = static_cast<int>(scaleY);
    return place;
}

void pointerToDriver(const CanvasPlace& canvas, double x, double y, int* driverX, int* driverY) {
    if (canvas.width == 0 || canvas.height == 0) {
        *driverX = *driverY = 0;
        return;
    }
    // The device pixel under the point, and the frame pixel under that
    // pixel's centre: (column + 1/2) * FRAME_WIDTH / width, in half pixels.
    const int64_t column = std::clamp<int64_t>(devicePixel(x, canvas.pixelRatio) - canvas.x, 0, canvas.width - 1);
    const int64_t row = std::clamp<int64_t>(devicePixel(y, canvas.pixelRatio) - canvas.y, 0, canvas.height - 1);
    *driverX = static_cast<int>((2 * column + 1) * FRAME_WIDTH / canvas.width);
    *driverY = static_cast<int>((2 * row + 1) * FRAME_HEIGHT / (2 * canvas.height));
}

}  // namespace dos::web
