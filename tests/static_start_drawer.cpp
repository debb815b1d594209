// A static object of its own file that draws and reads the clock while the
// program starts, before main and before any constructor of the library's
// files may have run (see test_nurv_static_start.cpp).
#include <cstdint>

#include "NURV/NURV.h"

namespace {

struct DrawsDuringStartUp {
    DrawsDuringStartUp() {
        nurv::plotPixel(10, 20, 7);
        nurv::plotLinearPixel(63999, 9);
        nurv::textMemory[0] = 'A';
        clockAtStartUp = *nurv::clock;
    }
    uint16_t clockAtStartUp = 0xFFFF;
};

const DrawsDuringStartUp drawer;

}  // namespace

uint16_t clockReadDuringStartUp() { return drawer.clockAtStartUp; }
