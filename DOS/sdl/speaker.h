// The PC speaker of the SDL2 window front end (speaker.cpp). Only
// DOS/sdl/*.cpp include this header.
#pragma once

#include <cstdint>

namespace dos::sdl::speaker {

// The program's thread: the machine's speaker now sounds (or not) at
// `milliHz`. The sound follows at once where the device is open; the window
// thread's update() opens or pauses it.
void set(bool sounding, uint32_t milliHz);
// The window thread: opens the audio device when the speaker first sounds,
// and pauses it while it is silent.
void update();
// The window thread: closes the audio device, if it was ever opened.
void close();

}  // namespace dos::sdl::speaker
