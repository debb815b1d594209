// The speaker's side of the board: channel 2 of the programmable interval
// timer (ports 42h and 43h), whose square wave drives the speaker, and the
// system control port 61h, whose bits 0 and 1 gate the channel and connect
// it to the speaker.
#include "DOS/machine/core.h"

namespace dos::core {
namespace {

struct Speaker {
    uint16_t count = 0;           // channel 2's count; 0 stands for 65,536
    uint8_t access = 3;           // 1 low byte only, 2 high byte only, 3 low then high
    bool writeHighNext = false;   // mode 3: the low byte is in, the high byte comes next
    uint8_t lowLatch = 0;         // that low byte, loaded with the high one
    bool readHighNext = false;    // mode 3: the next read of port 42h gives the high byte
    uint8_t systemControl = 0;    // port 61h as last written
};

Speaker speaker;

void speakerChanged() {
    if (frontEnd && frontEnd->speakerChanged) frontEnd->speakerChanged();
}

}  // namespace

void writePitControl(uint8_t value) {
    if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
    const uint8_t access = (value >> 4) & 3;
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
    const uint8_t v = speaker.readHighNext ? uint8_t(speaker.count >> 8) : uint8_t(speaker.count);
    speaker.readHighNext = !speaker.readHighNext;
    return v;
}

void writeSystemControl(uint8_t value) {
    speaker.systemControl = value;
    speakerChanged();
}

uint8_t readSystemControl() { return speaker.systemControl; }

void resetSpeaker() { speaker = Speaker{}; }

}  // namespace dos::core

namespace dos::machine {

bool speakerOn() { return (core::speaker.systemControl & 3) == 3; }

uint32_t speakerFrequencyMilliHz() {
    const uint64_t count = core::speaker.count == 0 ? 65536 : core::speaker.count;
    return uint32_t(core::PIT_MILLIHZ / count);
}

}  // namespace dos::machine
