// The browser front end: the emulated PC in a web page, built with
// emscripten and Asyncify. The page (web/index.html and web/page.js) holds
// the canvas, takes the keys and the pointer, and plays the speaker.
#pragma once

namespace dos::web {

// Installs the front end and resets the machine: the canvas shows the frame,
// the page's keys and pointer reach the keyboard buffer and the mouse, and
// the program's standard error is collected afresh for the ending.
void powerOn();

// Silences the speaker.
void powerOff();

// The program ended with exit status `status`: the page says so, with what
// the program wrote on standard error, and this returns when the player
// asks to start again.
void showEnding(int status);

}  // namespace dos::web
