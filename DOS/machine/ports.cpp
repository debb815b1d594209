// The I/O ports: each read or write goes to the device that answers at its
// address (the DAC, timer channel 2, the system control port); nothing
// answers elsewhere.
#include "DOS/machine/core.h"

namespace dos::core {
namespace {

void (*portObserver)(uint16_t, uint8_t) = nullptr;

}  // namespace

void resetPorts() {
    resetDac();
    resetSpeaker();
    portObserver = nullptr;
}

}  // namespace dos::core

namespace dos {

uint8_t inportb(uint16_t port) {
    core::refreshTicks();
    switch (port) {
    case 0x42: return core::readPitCount();
    case 0x61: return core::readSystemControl();
    case 0x3C7: return core::dac.state;
    case 0x3C8: return core::dac.writeIndex;
    case 0x3C9: return core::readDacData();
    default: return 0xFF;  // nothing answers: the bus floats high
    }
}

void outportb(uint16_t port, uint8_t value) {
    core::refreshTicks();
    if (core::portObserver) core::portObserver(port, value);
    switch (port) {
    case 0x42: core::writePitCount(value); break;
    case 0x43: core::writePitControl(value); break;
    case 0x61: core::writeSystemControl(value); break;
    case 0x3C7: core::writeDacReadIndex(value); break;
    case 0x3C8: core::writeDacWriteIndex(value); break;
    case 0x3C9: core::writeDacData(value); break;
    default: break;
    }
}

void machine::observePortWrites(void (*observer)(uint16_t, uint8_t)) { core::portObserver = observer; }

}  // namespace dos
