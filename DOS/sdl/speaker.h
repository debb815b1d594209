// The PC speaker of the SDL2 window front end (speaker.cpp). Only
// DOS/sdl*.cpp include this header.
#pragma once

namespace dos::sdl::speaker {

// The machine's speaker changed: retune, start or silence the square wave.
void changed();
// Closes the audio device, if it was ever opened.
void close();

}  // namespace dos::sdl::speaker
