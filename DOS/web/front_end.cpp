// The browser front end: the machine's hooks on a page's canvas, keys,
// pointer and Web Audio.
//
// Pacing: the program runs on the page's one thread, so it must give the
// browser its turn. retrace() draws the frame (the rows that changed, when
// the frame or the DAC changed) and then sleeps until the page's next
// animation frame through Asyncify, which unwinds the program's stack into
// memory and rewinds it when the frame comes; getch() waits the same way.
// While the program sleeps, the page's events call the exported functions
// at the end of this file, which put keys and pointer changes into the
// machine one by one, in the order they happened. A program that polls
// without ever calling retrace() is given the same sleep every few frames'
// worth of time, so the page never freezes.
//
// The page's side, in web/page.js, is reached through Module.page.
#include "DOS/web.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "DOS/frontend/frame_placement.h"
#include "DOS/machine.h"
#include "DOS/web/keys.h"
#include "DOS/frontend/frame_changes.h"
#include "DOS/web/stage.h"

// clang-format off
EM_JS(void, pageStart, (), { Module.page.programStarted(); });
EM_JS(void, pageShowRows, (const uint8_t* rgba, int firstRow, int endRow), {
    Module.page.showRows(rgba, firstRow, endRow);
});
EM_JS(void, pagePlaceCanvas, (int x, int y, int width, int height), {
    Module.page.placeCanvas(x, y, width, height);
});
EM_JS(void, pageShowPointer, (bool shown), { Module.page.showPointer(shown); });
EM_JS(void, pageSpeaker, (bool sounding, double hz), { Module.page.speaker(sounding, hz); });
EM_ASYNC_JS(void, pageNextFrame, (), { await Module.page.nextFrame(); });
EM_ASYNC_JS(void, pageEnded, (int status), { await Module.page.ended(status); });
// clang-format on

namespace dos::web {
namespace {

// Longest time the program may run without giving the page its turn.
constexpr double MAX_BUSY_MS = 50;

struct Page {
    bool running = false;  // between powerOn and powerOff
    display::ShownFrame shown{display::RGBA_BYTES};
    display::FrameChanges changes;
    uint32_t rgba[machine::FRAME_SIZE] = {};  // the canvas's picture
    display::FramePlacement canvas;
    double lastYield = 0;  // emscripten_get_now() when the program last slept
    // Where the page's pointer was last seen; the host's pointer does not
    // move when the machine is reset.
    bool pointerSeen = false;
    int pointerX = 0, pointerY = 0;
    uint16_t buttons = 0;
    // KeyboardEvent.key and .code of the key being pressed, NUL-terminated,
    // written by the page before it calls dos_web_keyDown (page.js's
    // KEY_TEXT_SIZE is the 32).
    char keyText[2][32] = {};
};

Page page;

// Blocks of 8 pixels: the play screen animates its water tile by tile, so
// most of a changed row often stays as it was.
constexpr int JOIN_GAP = 0;

void draw() {
    display::takeChanges(page.shown, machine::vgaWindow(), machine::dac(), JOIN_GAP, page.changes);
    if (page.changes.empty()) return;
    display::convertChanges(page.shown, page.changes, page.rgba);
    pageShowRows(reinterpret_cast<const uint8_t*>(page.rgba), page.changes.firstRow, page.changes.endRow);
}

// Gives the page its turn until the next animation frame. The tick count
// is brought up to date after it, since a program may read it directly.
void sleepUntilNextFrame() {
    pageNextFrame();
    page.lastYield = emscripten_get_now();
    machine::ticks();
}

void pumpHook() {
    machine::ticks();
    if (emscripten_get_now() - page.lastYield < MAX_BUSY_MS) return;
    draw();
    sleepUntilNextFrame();
}

void presentHook() {
    draw();
    sleepUntilNextFrame();
}

void waitForKeyHook() {
    while (!machine::keyWaiting()) {
        draw();
        sleepUntilNextFrame();
    }
}

void speakerHook() {
    pageSpeaker(machine::speakerOn(), machine::speakerFrequencyMilliHz() / 1000.0);
}

void mouseCursorHook(bool shown) { pageShowPointer(shown); }

// No vertical retrace interrupt: the browser has no timer signals, and a
// program that never calls retrace() is given its sleeps by pumpHook.
const machine::FrontEnd frontEnd{
    .pump = pumpHook,
    .present = presentHook,
    .waitForKey = waitForKeyHook,
    .speakerChanged = speakerHook,
    .mouseCursorChanged = mouseCursorHook,
    .sleepUntil = nullptr,
};

std::string_view keyField(int field) {
    const char* text = page.keyText[field];
    return std::string_view(text, strnlen(text, sizeof page.keyText[field]));
}

}  // namespace

void powerOn() {
    machine::powerOn(&frontEnd);
    if (page.pointerSeen) machine::setMouse(page.pointerX, page.pointerY, 0);
    page.buttons = 0;
    page.shown.stale = true;
    page.running = true;
    pageStart();
    pageShowPointer(machine::mouseCursorShown());
    page.lastYield = emscripten_get_now();
    draw();
}

void powerOff() {
    page.running = false;
    pageSpeaker(false, 0);
    machine::powerOff();
}

void showEnding(int status) { pageEnded(status); }

}  // namespace dos::web

using dos::web::page;

extern "C" {

// Where the page writes a pressed key's KeyboardEvent.key (first 32 bytes)
// and KeyboardEvent.code (next 32), in UTF-8.
EMSCRIPTEN_KEEPALIVE char* dos_web_keyText() { return &page.keyText[0][0]; }

// A key went down with `modifiers` (dos::web::KeyModifier bits). True when
// the program takes it: the page then keeps it from the browser.
EMSCRIPTEN_KEEPALIVE bool dos_web_keyDown(int modifiers) {
    if (!page.running) return false;
    const std::optional<dos::web::PcKey> key = dos::web::translateKey(
        dos::web::keyField(0), dos::web::keyField(1), static_cast<uint8_t>(modifiers));
    if (!key) return false;
    dos::machine::pushKey(key->character, key->scanCode);  // lost when the buffer is full
    return true;
}

// The pointer at (x, y) CSS pixels from the stage's top left corner with
// `buttons` held (bit 0 left, 1 right, 2 middle). Each press and release
// comes as its own call, so a click between two polls is not lost.
EMSCRIPTEN_KEEPALIVE void dos_web_pointer(double x, double y, int buttons) {
    dos::web::stageToDriver(page.canvas, x, y, &page.pointerX, &page.pointerY);
    page.pointerSeen = true;
    if (!page.running) return;
    dos::machine::moveMouse(page.pointerX, page.pointerY);
    const auto held = static_cast<uint16_t>(buttons & 7);
    if (held != page.buttons) dos::machine::setMouseButtons(held);
    page.buttons = held;
}

// The stage is now `width` x `height` CSS pixels: the canvas moves to the
// largest 4:3 area in it.
EMSCRIPTEN_KEEPALIVE void dos_web_resize(int width, int height) {
    page.canvas = dos::display::fitPicture(width, height);
    pagePlaceCanvas(page.canvas.x, page.canvas.y, page.canvas.width, page.canvas.height);
}

}  // extern "C"
