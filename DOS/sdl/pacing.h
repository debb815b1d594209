// When retrace() returns in the window: the rule, apart from any clock or
// thread, so that it can be checked on its own (pacing.cpp).
//
// Refreshes come every PERIOD on a grid of their own. Each retrace()
// returns once for one refresh, the next one in turn: at that refresh, or,
// while input is owed passes, up to one period before it (at once, when
// that moment has passed). Input (a key, a button, pointer motion) is owed
// two passes: the first sees it in its polls, the second acts on what the
// first read, as a DOS loop that reads the mouse before it waits for the
// retrace and hit-tests after it does. A retrace() that begins a period or
// more after its refresh starts the grid again from that moment.
//
// So no two returns are for the same refresh, and every return lies within
// a period of its refresh: a span of k periods holds at most k + 2 returns
// (k + 1 without input), 72 in any one second, and 70 a second on average
// however much input comes.
#pragma once

#include <cstdint>

namespace dos::sdl {

// 70 refreshes a second, mode 13h's own rate.
constexpr int REFRESHES_PER_SECOND = 70;
constexpr int64_t REFRESH_PERIOD_NANOS = 1'000'000'000 / REFRESHES_PER_SECOND;

struct RefreshPacer {
    int64_t next = 0;     // the refresh the next return is for, in nanoseconds
    int earlyPasses = 0;  // returns that may still come a period early

    // Input came: the next two returns may come early.
    void inputCame() { earlyPasses = 2; }
    // A retrace() begins at `now`: restarts the grid if it is a period or
    // more behind.
    void begin(int64_t now);
    // When the retrace() that began returns, unless input comes meanwhile.
    int64_t due() const;
    // It returned: the next return is for the refresh after.
    void returned();
};

}  // namespace dos::sdl
