// Power-on, the front end, quitting, the software interrupt dispatch and
// the display retrace.
#include <csignal>
#include <cstring>

#include "DOS/core.h"

namespace dos::core {

const machine::FrontEnd* frontEnd = nullptr;

namespace {
// Set from signal handlers: only a lock-free flag is safe there.
volatile std::sig_atomic_t quitFlag = 0;
}  // namespace

void throwIfQuitRequested() {
    if (quitFlag) throw QuitRequest{};
}

void pollInput() {
    refreshTicks();
    throwIfQuitRequested();
    if (frontEnd && frontEnd->pump) frontEnd->pump();
    throwIfQuitRequested();
}

}  // namespace dos::core

namespace dos::machine {

void powerOn(const FrontEnd* fe) {
    core::frontEnd = fe;
    core::quitFlag = 0;
    std::memset(core::addressSpace, 0, core::ADDRESS_SPACE_SIZE);
    core::resetTicks();
    core::resetPorts();
    core::setMode(0x03, true);
    core::resetMouse();
    core::resetKeyboard();
    core::resetConsole();
}

void requestQuit() {
    core::quitFlag = 1;
}

bool quitRequested() {
    return core::quitFlag != 0;
}

}  // namespace dos::machine

namespace dos {

int int86(int intno, REGS* in, REGS* out) {
    core::refreshTicks();
    REGS r = *in;
    switch (intno) {
    case 0x10:
        core::videoService(r);
        break;
    case 0x33:
        core::pollInput();
        core::mouseService(r);
        break;
    default:
        break;
    }
    *out = r;
    return r.x.ax;
}

void retrace() {
    core::refreshTicks();
    core::throwIfQuitRequested();
    if (core::frontEnd && core::frontEnd->present) core::frontEnd->present();
    core::throwIfQuitRequested();
}

}  // namespace dos
