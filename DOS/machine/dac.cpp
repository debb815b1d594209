// The VGA DAC behind ports 3C7h to 3C9h: a colour table of 256 entries of
// red, green and blue (6 bits each), written and read one component at a
// time through index registers that move on after each blue.
#include "DOS/machine/core.h"

namespace dos::core {

Dac dac;

void writeDacReadIndex(uint8_t value) {
    dac.readIndex = value;
    dac.readComponent = 0;
    dac.state = 0;
}

void writeDacWriteIndex(uint8_t value) {
    dac.writeIndex = value;
    dac.writeComponent = 0;
    dac.state = 3;
}

void writeDacData(uint8_t value) {
    dac.table[dac.writeIndex * 3 + dac.writeComponent] = value & 0x3F;
    if (++dac.writeComponent == 3) {
        dac.writeComponent = 0;
        ++dac.writeIndex;  // wraps 255 -> 0
    }
}

uint8_t readDacData() {
    const uint8_t v = dac.table[dac.readIndex * 3 + dac.readComponent];
    if (++dac.readComponent == 3) {
        dac.readComponent = 0;
        ++dac.readIndex;  // wraps 255 -> 0
    }
    return v;
}

void resetDac() { dac = Dac{}; }

}  // namespace dos::core

namespace dos::machine {

const uint8_t* dac() { return core::dac.table; }

}  // namespace dos::machine
