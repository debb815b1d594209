// The real-mode address space and the pointers into it.
#include "DOS/machine/core.h"

namespace dos {

// Whole pages of zero-initialised static storage, so power-on can hand them
// back to the system (see clearMemory).
alignas(4096) RealModeMemory realModeMemory;

namespace machine {

uint8_t* vgaWindow() {
    return core::addressSpace + core::VGA_BASE;
}

}  // namespace machine
}  // namespace dos
