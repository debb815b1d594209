// What the program's thread and the window thread hand each other
// (exchange.h).
#include "DOS/sdl/exchange.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace dos::sdl::exchange {

// Reads `nanos` as time since steady_clock's epoch; duration_cast truncates when the clock's tick
// is coarser than a nanosecond.
std::chrono::steady_clock::time_point at(int64_t nanos) {
    using Clock = std::chrono::steady_clock;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanos)));
}

PictureHandOver pictures;
InputChannel input;
WindowRequests requests;

// The program fills buffer 0, ready_ names buffer 1 without FRESH so take() finds nothing, and the
// window holds buffer 2, cleared to black.
void PictureHandOver::reset() {
    sentValid_ = false;
    filling_ = 0;
    ready_.store(1);
    holding_ = 2;
    buffers_[holding_] = Picture{};  // black until the first picture comes
}

bool PictureHandOver::offer(const uint8_t* frame, const uint8_t* dac) {
    // Compares against sent_, not a buffer: the buffer filled last has since gone round the
    // exchange and may be the window's.
    if (sentValid_ && std::memcmp(frame, sent_.frame, sizeof sent_.frame) == 0 &&
        std::memcmp(dac, sent_.dac, sizeof sent_.dac) == 0)
        return false;
    std::memcpy(sent_.frame, frame, sizeof sent_.frame);
    std::memcpy(sent_.dac, dac, sizeof sent_.dac);
    sentValid_ = true;
    Picture& filled = buffers_[filling_];
    std::memcpy(filled.frame, sent_.frame, sizeof filled.frame);
    std::memcpy(filled.dac, sent_.dac, sizeof filled.dac);
    // Publishes the filled buffer with FRESH and takes back whatever ready_ held: with filling_ 0
    // and ready_ 1, ready_ becomes 4 (0 | FRESH) and filling_ becomes 1. A picture the window
    // never took comes back this way and is overwritten, so only the newest is kept.
    filling_ = ready_.exchange(static_cast<uint8_t>(filling_ | FRESH), std::memory_order_acq_rel) & INDEX;
    return true;
}

bool PictureHandOver::take() {
    // Without this check the exchange would hand the window an older buffer whenever nothing new
    // was offered.
    if (!(ready_.load(std::memory_order_acquire) & FRESH)) return false;
    // holding_ goes back without FRESH, so the next take() finds nothing until offer() publishes
    // again.
    holding_ = ready_.exchange(static_cast<uint8_t>(holding_), std::memory_order_acq_rel) & INDEX;
    return true;
}

void InputChannel::reset(int64_t now) {
    const std::lock_guard<std::mutex> hold(lock_);
    queue_.clear();
    taking_.clear();
    pending_.store(false);
    woken_ = false;
    pacer_ = RefreshPacer{};
    pacer_.next = now;
}

void InputChannel::startRefreshes(int64_t now) {
    const std::lock_guard<std::mutex> hold(lock_);
    pacer_ = RefreshPacer{};
    pacer_.next = now;
}

void InputChannel::send(const Input& input) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Pointer motion after pointer motion: only where it ended matters
        // (the driver's motion counters add up to the same).
        if (input.kind == Input::Kind::pointer && !queue_.empty() && queue_.back().kind == Input::Kind::pointer)
            queue_.back() = input;
        else
            queue_.push_back(input);
        // Set under the lock so that deliver() can skip the lock on its unlocked check when
        // nothing is queued.
        pending_.store(true, std::memory_order_release);
        pacer_.inputCame();
    }
    arrived_.notify_one();
}

void InputChannel::wake() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        woken_ = true;
    }
    arrived_.notify_one();
}

void InputChannel::deliver() {
    if (!pending_.load(std::memory_order_acquire)) return;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // The swap lets the window thread go on sending into the emptied queue while the program
        // works through taking_ unlocked.
        std::swap(queue_, taking_);
        pending_.store(false, std::memory_order_relaxed);
    }
    for (const Input& in : taking_) {
        switch (in.kind) {
            case Input::Kind::key:
                machine::pushKey(in.character, in.scanCode);
                break;
            case Input::Kind::pointer:
                machine::moveMouse(in.x, in.y);
                break;
            case Input::Kind::buttons:
                // Each press and release with its own place, in the order they
                // came: the driver then reports a press even when its release
                // came in the same batch.
                machine::moveMouse(in.x, in.y);
                machine::setMouseButtons(in.buttons);
                break;
        }
    }
    taking_.clear();
}

int64_t InputChannel::beginRefresh(int64_t now) {
    const std::lock_guard<std::mutex> hold(lock_);
    pacer_.begin(now);
    return pacer_.due();
}

void InputChannel::waitForRefresh() {
    std::unique_lock<std::mutex> hold(lock_);
    // The due time is read again after each wake, since input that came (inputCame) can move it
    // earlier.
    for (;;) {
        if (machine::quitRequested()) break;
        const int64_t due = pacer_.due();
        if (machine::nowNanos() >= due) break;
        arrived_.wait_until(hold, at(due));
    }
    pacer_.returned();
    woken_ = false;
}

void InputChannel::waitForInput(int64_t until) {
    std::unique_lock<std::mutex> hold(lock_);
    while (!pending_.load(std::memory_order_relaxed) && !woken_ && !machine::quitRequested() && machine::nowNanos() < until)
        arrived_.wait_until(hold, at(until));
    // Cleared so that one wake() ends only one wait.
    woken_ = false;
}

}  // namespace dos::sdl::exchange
