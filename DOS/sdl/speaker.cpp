// The PC speaker of the SDL2 window front end: a square wave on an SDL audio
// device at the machine's speaker frequency while the speaker sounds.
//
// The device is opened only when the speaker first sounds, and the audio
// libraries' complaints while opening it (ALSA prints to stderr on a machine
// without a sound card) are kept off the program's standard error. Without a
// usable device the speaker is silent and nothing is reported.
//
// The program's thread sets the tone (two atomics, read by SDL's audio
// thread); the window thread makes the SDL calls.
#include "DOS/sdl/speaker.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "DOS/sdl/host.h"

namespace dos::sdl::speaker {
namespace {

constexpr int16_t AMPLITUDE = 2500;  // a speaker is loud; keep it bearable

struct Audio {
    bool tried = false;  // opening was attempted (once per power-on); window thread
    SDL_AudioDeviceID device = 0;  // window thread
    int sampleRate = 0;
    double phase = 0;  // position in the wave's period, 0..1; audio thread only
    std::atomic<uint32_t> milliHz{0};
    std::atomic<bool> sounding{false};
};

Audio audio;

void fill(void*, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    const double hz = audio.milliHz.load() / 1000.0;
    // Above half the sample rate a square wave is only aliasing; a real
    // speaker there is inaudible anyway.
    if (!audio.sounding.load() || hz <= 0 || hz * 2 >= audio.sampleRate) {
        for (int i = 0; i < count; ++i) samples[i] = 0;
        return;
    }
    const double step = hz / audio.sampleRate;
    double phase = audio.phase;
    for (int i = 0; i < count; ++i) {
        samples[i] = phase < 0.5 ? AMPLITUDE : -AMPLITUDE;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
    audio.phase = phase;
}

void openDevice() {
    audio.tried = true;
    host::withQuietStderr([](void*) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = fill;
        SDL_AudioSpec have{};
        audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audio.device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        audio.sampleRate = have.freq;
    }, nullptr);
}

}  // namespace

void set(bool sounding, uint32_t milliHz) {
    audio.milliHz.store(milliHz);
    audio.sounding.store(sounding);
}

void update() {
    const bool sounding = audio.sounding.load();
    if (sounding && !audio.tried) openDevice();
    // A silent speaker pauses the device so that it costs nothing.
    if (audio.device != 0) SDL_PauseAudioDevice(audio.device, sounding ? 0 : 1);
}

void close() {
    if (audio.device != 0) {
        SDL_AudioDeviceID device = audio.device;
        host::withQuietStderr([](void* closing) {
            SDL_CloseAudioDevice(*static_cast<SDL_AudioDeviceID*>(closing));
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }, &device);
    }
    audio.device = 0;
    audio.tried = false;
    audio.sounding.store(false);
}

}  // namespace dos::sdl::speaker
