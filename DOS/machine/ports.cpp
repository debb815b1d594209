// I/O ports: the VGA DAC (3C7h-3C9h), PIT channel 2 (42h, 43h) and the
// system control port 61h that gates the speaker.
#include "DOS/machine/core.h"

namespace dos::core {

Dac dac;

namespace {

// The speaker's side of the board: PIT channel 2 (ports 42h, 43h) and the
// system control port 61h, whose bits 0 and 1 gate the channel and connect
// it to the speaker.
struct Speaker {
    uint16_t count = 0;           // channel 2's count; 0 stands for 65,536
    uint8_t access = 3;           // 1 low byte only, 2 high byte only, 3 low then high
    bool writeHighNext = false;   // mode 3: the low byte is in, the high byte comes next
    uint8_t lowLatch = 0;         // that low byte, loaded with the high one
    bool readHighNext = false;    // mode 3: the next read of port 42h gives the high byte
    uint8_t systemControl = 0;    // port 61h as last written
};

Speaker speaker;
void (*portObserver)(uint16_t, uint8_t) = nullptr;

void speakerChanged() {
    if (frontEnd && frontEnd->speakerChanged) frontEnd->speakerChanged();
}

void writePitControl(uint8_t value) {
    if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
    uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // counter latch: nothing to load
    speaker.access = access;
    speaker.writeHighNext = false;
    speaker.readHighNext = false;
}

void writePitCount(uint8_t value) {
    switch (speaker.access) {
    case 1:
        speaker.count = value;
        break;
    case 2:
        speaker.count = uint16_t(value << 8);
        break;
    default:
        if (!speaker.writeHighNext) {
            speaker.lowLatch = value;
            speaker.writeHighNext = true;
            return;
        }
        speaker.count = uint16_t(speaker.lowLatch | value << 8);
        speaker.writeHighNext = false;
        break;
    }
    speakerChanged();
}

uint8_t readPitCount() {
    if (speaker.access == 2) return uint8_t(speaker.count >> 8);
    if (speaker.access == 1) return uint8_t(speaker.count);
    uint8_t v = speaker.readHighNext ? uint8_t(speaker.count >> 8) : uint8_t(speaker.count);
    speaker.readHighNext = !speaker.readHighNext;
    return v;
}

}  // namespace

void resetPorts() {
    dac = Dac{};
    speaker = Speaker{};
    portObserver = nullptr;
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
        return speaker.systemControl;
    case 0x3C7:
        return dac.state;
    case 0x3C8:
        return dac.writeIndex;
    case 0x3C9: {
        uint8_t v = dac.table[dac.readIndex * 3 + dac.readComponent];
        if (++dac.readComponent == 3) {
            dac.readComponent = 0;
            ++dac.readIndex;  // wraps 255 -> 0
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
        speaker.systemControl = value;
        speakerChanged();
        break;
    case 0x3C7:
        dac.readIndex = value;
        dac.readComponent = 0;
        dac.state = 0;
        break;
    case 0x3C8:
        dac.writeIndex = value;
        dac.writeComponent = 0;
        dac.state = 3;
        break;
    case 0x3C9:
        dac.table[dac.writeIndex * 3 + dac.writeComponent] = value & 0x3F;
        if (++dac.writeComponent == 3) {
            dac.writeComponent = 0;
            ++dac.writeIndex;  // wraps 255 -> 0
        }
        break;
    default:
        break;
    }
}

namespace machine {

const uint8_t* dac() {
    return core::dac.table;
}

void observePortWrites(void (*observer)(uint16_t, uint8_t)) {
    portObserver = observer;
}

bool speakerOn() {
    return (speaker.systemControl & 3) == 3;
}

uint32_t speakerFrequencyMilliHz() {
    uint64_t count = speaker.count == 0 ? 65536 : speaker.count;
    return uint32_t(1193180000ull / count);
}

}  // namespace machine
}  // namespace dos
