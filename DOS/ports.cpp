// I/O ports: the VGA DAC (3C7h-3C9h), PIT channel 2 (42h, 43h) and the
// system control port 61h that gates the speaker.
#include <cstring>

#include "DOS/core.h"

namespace dos::core {

uint8_t dacTable[768];

namespace {

void (*portObserver)(uint16_t, uint8_t) = nullptr;

// DAC: a colour index and which of its three components comes next.
uint8_t dacWriteIndex = 0;
uint8_t dacWriteComponent = 0;
uint8_t dacReadIndex = 0;
uint8_t dacReadComponent = 0;
uint8_t dacState = 0;  // 3 after a write index, 0 after a read index

// PIT channel 2. Access mode 3 takes the count low byte then high byte.
uint16_t pitCount = 0;
uint8_t pitAccess = 3;
bool pitHighNext = false;
uint8_t pitLowLatch = 0;
bool pitReadHighNext = false;

uint8_t systemControl = 0;

void speakerChanged() {
    if (frontEnd && frontEnd->speakerChanged) frontEnd->speakerChanged();
}

void writePitControl(uint8_t value) {
    if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
    uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // counter latch: nothing to load
    pitAccess = access;
    pitHighNext = false;
    pitReadHighNext = false;
}

void writePitCount(uint8_t value) {
    switch (pitAccess) {
    case 1:
        pitCount = value;
        break;
    case 2:
        pitCount = uint16_t(value << 8);
        break;
    default:
        if (!pitHighNext) {
            pitLowLatch = value;
            pitHighNext = true;
            return;
        }
        pitCount = uint16_t(pitLowLatch | value << 8);
        pitHighNext = false;
        break;
    }
    speakerChanged();
}

uint8_t readPitCount() {
    if (pitAccess == 2) return uint8_t(pitCount >> 8);
    if (pitAccess == 1) return uint8_t(pitCount);
    uint8_t v = pitReadHighNext ? uint8_t(pitCount >> 8) : uint8_t(pitCount);
    pitReadHighNext = !pitReadHighNext;
    return v;
}

}  // namespace

void resetPorts() {
    portObserver = nullptr;
    std::memset(dacTable, 0, sizeof dacTable);
    dacWriteIndex = dacWriteComponent = dacReadIndex = dacReadComponent = dacState = 0;
    pitCount = 0;
    pitAccess = 3;
    pitHighNext = pitReadHighNext = false;
    pitLowLatch = 0;
    systemControl = 0;
}

}  // namespace dos::core

namespace dos {

using namespace core;

uint8_t inportb(uint16_t port) {
    refreshTicks();
    switch (port) {
    case 0x42:
        return readPitCount();
    case 0x61:
        return systemControl;
    case 0x3C7:
        return dacState;
    case 0x3C8:
        return dacWriteIndex;
    case 0x3C9: {
        uint8_t v = dacTable[dacReadIndex * 3 + dacReadComponent];
        if (++dacReadComponent == 3) {
            dacReadComponent = 0;
            ++dacReadIndex;  // wraps 255 -> 0
        }
        return v;
    }
    default:
        return 0xFF;  // nothing answers: the bus floats high
    }
}

void outportb(uint16_t port, uint8_t value) {
    refreshTicks();
    if (portObserver) portObserver(port, value);
    switch (port) {
    case 0x42:
        writePitCount(value);
        break;
    case 0x43:
        writePitControl(value);
        break;
    case 0x61:
        systemControl = value;
        speakerChanged();
        break;
    case 0x3C7:
        dacReadIndex = value;
        dacReadComponent = 0;
        dacState = 0;
        break;
    case 0x3C8:
        dacWriteIndex = value;
        dacWriteComponent = 0;
        dacState = 3;
        break;
    case 0x3C9:
        dacTable[dacWriteIndex * 3 + dacWriteComponent] = value & 0x3F;
        if (++dacWriteComponent == 3) {
            dacWriteComponent = 0;
            ++dacWriteIndex;  // wraps 255 -> 0
        }
        break;
    default:
        break;
    }
}

namespace machine {

const uint8_t* dac() {
    return dacTable;
}

void observePortWrites(void (*observer)(uint16_t, uint8_t)) {
    portObserver = observer;
}

bool speakerOn() {
    return (systemControl & 3) == 3;
}

uint32_t speakerFrequencyMilliHz() {
    uint64_t count = pitCount == 0 ? 65536 : pitCount;
    return uint32_t(1193180000ull / count);
}

}  // namespace machine
}  // namespace dos
