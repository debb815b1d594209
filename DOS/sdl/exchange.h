// What the program's thread and the window thread hand each other
// (exchange.cpp): the pictures the program presents, the input the window
// takes for the machine, the program's requests to the window, and each
// thread waking the other. Only DOS/sdl/*.cpp and the front end's own tests
// include this header.
//
// The program's thread is the one that powered the machine on: it alone
// calls into the machine. The window thread owns the window and makes the
// front end's SDL calls; the program's thread wakes it through wake.h.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "DOS/machine.h"
#include "DOS/sdl/pacing.h"

namespace dos::sdl::exchange {

// A frame and the DAC it is seen through.
struct Picture {
    uint8_t frame[machine::FRAME_SIZE];
    uint8_t dac[machine::DAC_SIZE];
};

// Pictures from the program's thread to the window thread, without either
// waiting for the other: the program fills one buffer, the window holds
// another, the third holds the newest picture handed over, and an atomic
// exchange swaps it with either side's.
class PictureHandOver {
public:
    // Forgets every picture (the window holds a black one); neither thread
    // may use it meanwhile.
    void reset();
    // The program's thread: hands over `frame` (its first FRAME_SIZE bytes)
    // and `dac`, unless they are what it handed over last. True when it did.
    bool offer(const uint8_t* frame, const uint8_t* dac);
    // The window thread: takes the newest picture handed over, if one came
    // since its last take. True when one came.
    bool take();
    // The window thread's picture, the last taken (or what it put there):
    // nobody else touches it until the window thread takes again.
    Picture& held() { return buffers_[holding_]; }

private:
    static constexpr uint8_t INDEX = 3;  // the buffer in ready_
    static constexpr uint8_t FRESH = 4;  // ready_ holds a picture not yet taken
    Picture buffers_[3] = {};
    Picture sent_ = {};  // the program's copy of what it handed over last
    bool sentValid_ = false;
    int filling_ = 0;
    std::atomic<uint8_t> ready_{1};
    int holding_ = 2;
};

// Input for the machine, as the window thread translated it.
struct Input {
    enum class Kind : uint8_t { key, pointer, buttons };
    Kind kind;
    uint8_t character = 0, scanCode = 0;  // key: into the BIOS buffer
    uint16_t buttons = 0;                 // buttons: the buttons held now
    int16_t x = 0, y = 0;                 // pointer, buttons: where, in the driver's units
};

// Input from the window thread to the program's thread, and the program's
// thread waiting for input or for its refresh.
class InputChannel {
public:
    // Empties the queue and starts the refreshes from `now`.
    void reset(int64_t now);
    // Starts the refreshes from `now`, keeping what is queued: the input the
    // window took between opening and the machine's power-on (the pointer's
    // place when the window opens under it) reaches the program.
    void startRefreshes(int64_t now);

    // The window thread: queues `input`, owes the program early passes
    // (pacing.h) and wakes it.
    void send(const Input& input);
    // The window thread (or a signal's aftermath): wakes a program waiting
    // here, to look at the machine's quit request.
    void wake();

    // The program's thread: takes the queued input into the machine.
    void deliver();
    // The program's thread at retrace(): the latest time the wait that
    // follows may end, then the wait itself, which ends at its refresh,
    // earlier when input comes, or at once on a quit request.
    int64_t beginRefresh(int64_t now);
    void waitForRefresh();
    // The program's thread: waits until input is queued, a wake, or `until`.
    void waitForInput(int64_t until);

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<Input> queue_;
    std::vector<Input> taking_;  // the program's, swapped with queue_
    std::atomic<bool> pending_{false};
    bool woken_ = false;
    RefreshPacer pacer_;
};

// The program's requests to the window thread, each set before the program
// wakes it (wake.h) and taken when it wakes.
struct WindowRequests {
    std::atomic<bool> stop{false};            // close the window and end the thread
    std::atomic<bool> cursorShown{false};     // the driver's pointer: the system pointer shown
    std::atomic<bool> speakerChanged{false};  // start, retune or silence the speaker
    // Until this time on the monotonic clock the program will present or is
    // waiting in the front end, so the window need not read its frame
    // itself (nanoseconds; INT64_MAX while it waits for a key).
    std::atomic<int64_t> quietUntil{0};
};

// A time on machine::nowNanos's clock as the standard library's waits take it.
std::chrono::steady_clock::time_point at(int64_t nanos);

extern PictureHandOver pictures;
extern InputChannel input;
extern WindowRequests requests;


}  // namespace dos::sdl::exchange
