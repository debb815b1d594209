// A register block with a different value in every register, so a test can
// tell which registers a service changed and which it left alone.
#pragma once

#include "DOS/dos.h"

namespace testsupport {

inline dos::REGS distinctRegisters() {
    dos::REGS r;
    r.x = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888};
    return r;
}

}  // namespace testsupport
