// Display sizes the frame is placed in, with the 4:3 area each must give:
// shared by the tests of the placement and of the window's scaling.
#pragma once

#include <ostream>

namespace testsupport {

struct WindowSize {
    const char* name;
    int width, height;
    int x, y, areaWidth, areaHeight;  // the 4:3 area expected
};

inline constexpr WindowSize WINDOW_SIZES[] = {
    {"Default", 960, 720, 0, 0, 960, 720},
    {"Smallest", 320, 240, 0, 0, 320, 240},
    {"WideBandsLeftAndRight", 1000, 500, 167, 0, 666, 500},
    {"TallBandsAboveAndBelow", 500, 700, 0, 162, 500, 375},
    {"FullScreenFiveByFour", 1280, 1024, 0, 32, 1280, 960},
    {"OddSizes", 641, 481, 0, 0, 641, 480},
    {"NotAMultiple", 777, 555, 18, 0, 740, 555},
};

inline void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

}  // namespace testsupport
