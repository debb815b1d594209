// The browser front end: the machine's hooks on a page's canvas, keys,
// pointer and Web Audio.
//
// Pacing: the program runs on the page's one thread, so it must give the
// browser its turn. retrace() draws the frame (the rows that changed, when
// the frame or the DAC changed) and then sleeps through Asyncify, which
// unwinds the program's stack into memory and rewinds it when the page
// wakes it: at the next animation frame when the picture changed, after a
// refresh period of a plain timer when it did not (an animation frame
// makes the browser render the page, which a still picture does not need),
// and at once when a key or a button arrives, though never sooner than a
// 70th of a second after the last wake. getch() sleeps until input comes,
// delay() until its deadline. While the program sleeps, the page's events
// call the exported functions at the end of this file, which put keys and
// pointer changes into the machine one by one, in the order they happened.
// A program that polls without ever calling retrace() is given a sleep
// every few frames' worth of time, so the page never freezes.
//
// The page's side, DOS/web/nurv_page.js, is reached through Module.page.
#include "DOS/web.h"

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "DOS/frontend/frame_changes.h"
#include "DOS/machine.h"
#include "DOS/web/keys.h"
#include "DOS/web/stage.h"

// clang-format off
EM_JS(void, pageStart, (), { Module.page.programStarted(); });
EM_JS(void, pageShowRows, (const uint8_t* rgba, int firstRow, int endRow), {
    Module.page.showRows(rgba, firstRow, endRow);
});
EM_JS(void, pagePlaceCanvas, (double ratio, int x, int y, int width, int height, int scaleX, int scaleY), {
    Module.page.placeCanvas(ratio, x, y, width, height, scaleX, scaleY);
});
EM_JS(void, pageShowPointer, (bool shown), { Module.page.showPointer(shown); });
EM_JS(void, pageSpeaker, (bool sounding, double hz), { Module.page.speaker(sounding, hz); });
EM_JS(void, pageKeysWanted, (bool wanted), { Module.page.keysWanted(wanted); });
EM_ASYNC_JS(void, pageNextFrame, (bool pictureChanged), { await Module.page.nextFrame(pictureChanged); });
EM_ASYNC_JS(void, pageWaitForInput, (), { await Module.page.waitForInput(); });
EM_ASYNC_JS(void, pageSleep, (double milliseconds), { await Module.page.sleep(milliseconds); });
EM_ASYNC_JS(void, pageEnded, (int status), { await Module.page.ended(status); });
// clang-format on

// run_main.c: the page starts the program through it, so it must be linked
// with this file.
extern "C" void dos_web_runMain(void);
[[gnu::used]] static void (*const startsTheProgram)(void) = dos_web_runMain;

namespace dos::web {
namespace {

// Longest time the program may run without giving the page its turn.
constexpr double MAX_BUSY_MS = 50;
// The on-screen keys stay this long after the program last read the
// keyboard, so that a screen reading it now and then keeps them steady.
constexpr double KEYS_HOLD_MS = 400;

// A tap on a touch screen is a click at the tapped point. The browser may
// hold the program back for a long while as a finger goes down, longer
// than the mouse driver remembers a press for a program that stopped
// looking; so the button is held down until the program has looked at the
// mouse and then slept once (its pass has used what it saw), and let go
// unseen when the page reports that the program did not look in time (a
// screen that reads only the keyboard).
enum class TapState : uint8_t {
    none,
    pressed,  // the button is down
    looked,   // the program asked the mouse driver since
    passed,   // and then slept: the button goes up at the next poll
};

struct Page {
    bool running = false;  // between powerOn and powerOff
    display::ShownFrame shown{display::RGBA_BYTES};
    display::FrameChanges changes;
    uint32_t rgba[machine::FRAME_SIZE] = {};  // the canvas's picture
    CanvasPlace canvas;
    double lastYield = 0;  // emscripten_get_now() when the program last slept
    // Where the page's pointer was last seen; the host's pointer does not
    // move when the machine is reset.
    bool pointerSeen = false;
    int pointerX = 0, pointerY = 0;
    uint16_t buttons = 0;
    // KeyboardEvent.key and .code of the key being pressed, NUL-terminated,
    // written by the page before it calls dos_web_keyDown (nurv_page.js's
    // KEY_TEXT_SIZE is the 32).
    char keyText[2][32] = {};
    // The program's keyboard reads as last seen, when the last one was
    // seen, and whether the page shows its keys.
    uint64_t keyboardReads = 0;
    double lastKeyboardRead = -KEYS_HOLD_MS;
    bool keysWanted = false;
    TapState tap = TapState::none;
    // Where the pointer goes once a tap has been seen, so that the
    // program's own cursor does not hide what the tap changed.
    bool parksAfterTaps = false;
    int parkX = 0, parkY = 0;
};

Page page;

// Blocks of 8 pixels: the play screen animates its water tile by tile, so
// most of a changed row often stays as it was.
constexpr int JOIN_GAP = 0;

// Shows what changed; false when nothing did.
bool draw() {
    display::takeChanges(page.shown, machine::vgaWindow(), machine::dac(), JOIN_GAP, page.changes);
    if (page.changes.empty()) return false;
    display::convertChanges(page.shown, page.changes, page.rgba);
    pageShowRows(reinterpret_cast<const uint8_t*>(page.rgba), page.changes.firstRow, page.changes.endRow);
    return true;
}

void showKeys(bool wanted) {
    if (wanted == page.keysWanted) return;
    page.keysWanted = wanted;
    pageKeysWanted(wanted);
}

// The page shows its keys while the program reads the keyboard (`reading`:
// it waits for a key right now), and a little after. True when the program
// has read the keyboard since the last look: this poll is kbhit's or
// getch's, not the mouse driver's.
bool followKeyboardReads(bool reading) {
    const double now = emscripten_get_now();
    const uint64_t reads = machine::keyboardReads();
    const bool keyboardPoll = reads != page.keyboardReads;
    if (reading || keyboardPoll) {
        page.keyboardReads = reads;
        page.lastKeyboardRead = now;
    }
    showKeys(now - page.lastKeyboardRead < KEYS_HOLD_MS);
    return keyboardPoll;
}

void releaseTap(bool seen) {
    page.tap = TapState::none;
    page.buttons &= static_cast<uint16_t>(~1u);
    machine::setMouseButtons(page.buttons);
    if (!seen || !page.parksAfterTaps) return;
    page.pointerX = page.parkX;
    page.pointerY = page.parkY;
    machine::moveMouse(page.parkX, page.parkY);
}

// At each poll: a tap's button is held through the program's next look at
// the mouse and the sleep after it.
void followTap(bool mousePoll) {
    if (page.tap == TapState::passed) releaseTap(true);
    else if (page.tap == TapState::pressed && mousePoll) page.tap = TapState::looked;
}

// The program has slept: the tick count is brought up to date, since a
// program may read it directly.
void woke() {
    page.lastYield = emscripten_get_now();
    machine::ticks();
    if (page.tap == TapState::looked) page.tap = TapState::passed;
}

void pumpHook() {
    machine::ticks();
    followTap(!followKeyboardReads(false));
    if (emscripten_get_now() - page.lastYield < MAX_BUSY_MS) return;
    pageNextFrame(draw());
    woke();
}

void presentHook() {
    followKeyboardReads(false);
    pageNextFrame(draw());
    woke();
}

void waitForKeyHook() {
    while (!machine::keyWaiting()) {
        followKeyboardReads(true);
        draw();
        pageWaitForInput();
        woke();
    }
}

void sleepUntilHook(int64_t deadlineNanos) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        if (now >= deadlineNanos) break;
        draw();
        pageSleep(static_cast<double>(deadlineNanos - now) / 1e6);
        woke();
    }
}

void speakerHook() {
    pageSpeaker(machine::speakerOn(), machine::speakerFrequencyMilliHz() / 1000.0);
}

void mouseCursorHook(bool shown) { pageShowPointer(shown); }

// No vertical retrace interrupt: the browser has no threads here, and a
// program that never calls retrace() is given its sleeps by pumpHook.
const machine::FrontEnd frontEnd{
    .pump = pumpHook,
    .present = presentHook,
    .waitForKey = waitForKeyHook,
    .speakerChanged = speakerHook,
    .mouseCursorChanged = mouseCursorHook,
    .sleepUntil = sleepUntilHook,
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
    page.keyboardReads = 0;
    page.lastKeyboardRead = -KEYS_HOLD_MS;
    page.keysWanted = false;
    page.tap = TapState::none;
    page.running = true;
    pageStart();
    pageShowPointer(machine::mouseCursorShown());
    page.lastYield = emscripten_get_now();
    draw();
}

void powerOff() {
    page.running = false;
    showKeys(false);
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

// The pointer at (x, y) CSS pixels of the viewport with `buttons` held (bit
// 0 left, 1 right, 2 middle). Each press and release comes as its own
// call, so a click between two polls is not lost. Returns where that puts
// the driver's pointer: y * 65536 + x.
EMSCRIPTEN_KEEPALIVE int dos_web_pointer(double x, double y, int buttons) {
    dos::web::pointerToDriver(page.canvas, x, y, &page.pointerX, &page.pointerY);
    page.pointerSeen = true;
    if (page.running) {
        dos::machine::moveMouse(page.pointerX, page.pointerY);
        const auto held = static_cast<uint16_t>(buttons & 7);
        if (held != page.buttons) dos::machine::setMouseButtons(held);
        page.buttons = held;
    }
    return page.pointerY * 65536 + page.pointerX;
}

// A tap at (x, y) CSS pixels of the viewport: the left button goes down
// there, and up once the program has looked (see TapState).
EMSCRIPTEN_KEEPALIVE void dos_web_tap(double x, double y) {
    dos::web::pointerToDriver(page.canvas, x, y, &page.pointerX, &page.pointerY);
    page.pointerSeen = true;
    if (!page.running) return;
    if (page.tap != dos::web::TapState::none) dos::web::releaseTap(false);
    dos::machine::moveMouse(page.pointerX, page.pointerY);
    page.buttons |= 1;
    dos::machine::setMouseButtons(page.buttons);
    page.tap = dos::web::TapState::pressed;
}

// The page's time for the program to look at a tap is up: a tap it has not
// looked at goes up unseen.
EMSCRIPTEN_KEEPALIVE void dos_web_tapUnseen() {
    if (page.running && page.tap == dos::web::TapState::pressed) dos::web::releaseTap(false);
}

// After each tap the program has seen, the pointer goes to frame pixel
// (x, y).
EMSCRIPTEN_KEEPALIVE void dos_web_parkAfterTaps(int x, int y) {
    page.parksAfterTaps = true;
    page.parkX = 2 * x;
    page.parkY = y;
}

// The stage, the part of the page the picture may take, is now `width` x
// `height` CSS pixels at (left, top) of the viewport, on a screen of
// `pixelRatio` device pixels per CSS pixel: the canvas moves and takes the
// resolution placeCanvas gives.
EMSCRIPTEN_KEEPALIVE void dos_web_resize(double left, double top, double width, double height, double pixelRatio) {
    page.canvas = dos::web::placeCanvas(left, top, width, height, pixelRatio);
    const dos::web::CanvasPlace& c = page.canvas;
    pagePlaceCanvas(c.pixelRatio, c.x, c.y, c.width, c.height, c.scaleX, c.scaleY);
}

}  // extern "C"
