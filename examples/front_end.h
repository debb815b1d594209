// The front end an example runs on, chosen from its command line:
//
//   (no option)          a window
//   --headless           no window: the run ends with the ESC key after 55
//                        ticks of the BIOS clock (about 3 seconds)
//   --ticks N            headless: ESC after N ticks instead
//   --drag X0,Y0,X1,Y1   headless: the left button is held while the pointer
//                        moves from screen pixel (X0, Y0) to (X1, Y1) over
//                        the first half of the run, then released
//   --screenshot FILE    headless: the screen as ESC is pressed, as a PPM
//   --speaker FILE       headless: each tone started on the speaker, in Hz
//                        (0 when it falls silent), one a line
//
// Headless, the examples run where there is no display, for a bounded time,
// and leave what they did where a test can check it. Built for a web page
// (front_end_web.cpp) they take no options and run on the page.
#pragma once

namespace example {

// Takes the options above out of argc and argv and powers the machine on
// with the front end they choose. False, after a message on stderr, when an
// option cannot be read.
bool powerOn(int* argc, char** argv, const char* title);

// Writes the speaker's tones (--speaker) and powers the machine off.
void powerOff();

}  // namespace example
