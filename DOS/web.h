// The browser front end: the emulated PC in a web page, built with
// emscripten and Asyncify. NURV's page (DOS/web/nurv_page.js, with the
// page a program brings or the default DOS/web/nurv_page.html) holds the
// canvas, takes the keys, the pointer and touch, plays the speaker, and
// starts main(); nurv_add_web_site (cmake/NURVWebSite.cmake) makes a
// program and its page a static site.
#pragma once

namespace dos::web {

// Installs the front end and resets the machine: the canvas shows the frame,
// the page's keys and pointer reach the keyboard buffer and the mouse, and
// the program's standard error is collected afresh for the ending.
void powerOn();

// Silences the speaker and takes the on-screen keys away.
void powerOff();

// The program ended with exit status `status`: the page says so, with what
// the program wrote on standard error, and this returns when the player
// asks to start again (the program then runs again in the same page, as
// the game does). A program that instead returns from main gets the same
// ending, and starting again loads the page anew.
void showEnding(int status);

}  // namespace dos::web
