// When retrace() returns in the window (pacing.h).
#include "DOS/sdl/pacing.h"

namespace dos::sdl {

void RefreshPacer::begin(int64_t now) {
    if (now >= next + REFRESH_PERIOD_NANOS) next = now;
}

int64_t RefreshPacer::due() const { return earlyPasses > 0 ? next - REFRESH_PERIOD_NANOS : next; }

void RefreshPacer::returned() {
    next += REFRESH_PERIOD_NANOS;
    if (earlyPasses > 0) --earlyPasses;
}

}  // namespace dos::sdl
