// The BIOS tick count at 0040:006C, read as a DOS program must read it: the
// timer interrupt may store a new count between two byte reads, so the
// bytes are read until two readings agree.
#pragma once

#include <cstdint>

#include "DOS/dos.h"

namespace testsupport {

inline uint32_t biosTickCount() {
    const volatile uint8_t* p = dos::memory(0x0040, 0x006C);
    auto read = [p] { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    uint32_t before = read(), now = read();
    while (now != before) {
        before = now;
        now = read();
    }
    return now;
}

}  // namespace testsupport
