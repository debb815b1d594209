// The real-mode address space and the pointers into it.
#include "DOS/core.h"

namespace dos::core {

alignas(4096) uint8_t addressSpace[ADDRESS_SPACE_SIZE];

}  // namespace dos::core

namespace dos {

uint8_t* memory(uint16_t segment, uint16_t offset) {
    return core::addressSpace + (uint32_t(segment) << 4) + offset;
}

namespace machine {

uint8_t* vgaWindow() {
    return core::addressSpace + core::VGA_BASE;
}

}  // namespace machine
}  // namespace dos
