// When retrace() returns in the window (DOS/sdl/pacing.h): at each refresh
// of a 70 Hz grid; early when input comes, so that a key's pass and a
// click's two passes come at once; never more than one return a refresh, so
// no animation runs faster whatever input comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "DOS/sdl/pacing.h"

namespace {

using dos::sdl::REFRESH_PERIOD_NANOS;
using dos::sdl::RefreshPacer;
constexpr int64_t T = REFRESH_PERIOD_NANOS;
constexpr int64_t MS = 1'000'000;
constexpr int64_t SECOND = 1'000'000'000;

// One retrace() that begins at `now`, as the window's wait runs it: it
// waits for the pacer's time, and input coming at `input` (during the
// wait) owes early passes and wakes it. Returns when it returns.
int64_t retrace(RefreshPacer& pacer, int64_t now, std::optional<int64_t> input = std::nullopt) {
    pacer.begin(now);
    int64_t at = std::max(now, pacer.due());
    if (input && *input < at) {
        pacer.inputCame();
        at = std::max({now, *input, pacer.due()});
    }
    pacer.returned();
    return at;
}

// The most returns in any span of `span` nanoseconds.
int mostIn(const std::vector<int64_t>& returns, int64_t span) {
    int most = 0;
    for (size_t first = 0, last = 0; last < returns.size(); ++last) {
        while (returns[last] - returns[first] >= span) ++first;
        most = std::max(most, static_cast<int>(last - first + 1));
    }
    return most;
}

TEST(RefreshPacing, AProgramThatWaitsReturnsAtEachRefresh) {
    RefreshPacer pacer{.next = 0};
    int64_t now = 0;
    for (int k = 0; k < 10; ++k) {
        now = retrace(pacer, now);
        EXPECT_EQ(now, k * T);
        now += MS;  // the program's pass
    }
}

TEST(RefreshPacing, AKeyEndsTheWaitAndTheNextReturnComesAtTheNextRefresh) {
    RefreshPacer pacer{.next = 0};
    EXPECT_EQ(retrace(pacer, 0), 0);
    EXPECT_EQ(retrace(pacer, MS, 5 * MS), 5 * MS) << "the wait for the refresh at T ends when the key comes";
    // The pass after it (reading the mouse before it waits, acting after)
    // returns at once if the refresh before its own has passed, else then.
    EXPECT_EQ(retrace(pacer, 6 * MS), T);
    EXPECT_EQ(retrace(pacer, T + MS), 3 * T) << "one return a refresh: the one at 2T came early";
    EXPECT_EQ(retrace(pacer, 3 * T + MS), 4 * T);
}

TEST(RefreshPacing, InputDuringAPassBringsTheNextReturnForward) {
    RefreshPacer pacer{.next = 0};
    EXPECT_EQ(retrace(pacer, 0), 0);
    pacer.inputCame();  // after the pass's polls, before its retrace()
    EXPECT_EQ(retrace(pacer, 2 * MS), 2 * MS);
    EXPECT_EQ(retrace(pacer, 3 * MS), T);
    EXPECT_EQ(retrace(pacer, T + MS), 3 * T);
}

TEST(RefreshPacing, APassLateByAPeriodOrMoreStartsTheGridAgain) {
    RefreshPacer pacer{.next = 0};
    EXPECT_EQ(retrace(pacer, 0), 0);
    EXPECT_EQ(retrace(pacer, T + 3 * MS), T + 3 * MS) << "late by less than a period: at once, on the grid";
    EXPECT_EQ(retrace(pacer, T + 4 * MS), 2 * T);
    EXPECT_EQ(retrace(pacer, 2 * T + 100 * MS), 2 * T + 100 * MS) << "a long pass: at once";
    EXPECT_EQ(retrace(pacer, 2 * T + 101 * MS), 3 * T + 100 * MS) << "and the grid runs from there";
}

// A program of passes of random length, with input of random density: the
// returns it gets, over `seconds` seconds.
std::vector<int64_t> run(unsigned seed, int seconds, int64_t inputEvery, int64_t longestPass) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> pass(0, longestPass);
    std::uniform_int_distribution<int64_t> gap(0, 2 * inputEvery);
    RefreshPacer pacer{.next = 0};
    std::vector<int64_t> returns;
    int64_t now = 0, nextInput = inputEvery ? gap(random) : INT64_MAX;
    while (now < seconds * SECOND) {
        now += pass(random);
        if (nextInput <= now) pacer.inputCame();  // came during the pass
        while (nextInput <= now) nextInput += gap(random) + 1;
        const int64_t returned = retrace(pacer, now, nextInput);
        if (nextInput <= returned) nextInput = returned + gap(random) + 1;
        returns.push_back(returned);
        now = returned;
    }
    return returns;
}

TEST(RefreshPacing, NoInputEverMakesMoreThanOneReturnARefresh) {
    struct Case {
        const char* name;
        int64_t inputEvery;  // mean time between two inputs; 0 for none
        int64_t longestPass;
        int extra;  // the most returns beyond one a period in any span of whole periods
    };
    for (const Case c : {Case{"no input, quick passes", 0, 2 * MS, 1},
                         Case{"no input, passes near a period", 0, 20 * MS, 1},
                         Case{"a key a second", SECOND, 2 * MS, 2},
                         Case{"pointer motion every millisecond", MS, 2 * MS, 2},
                         Case{"input every 10 ms, passes near a period", 10 * MS, 20 * MS, 2}}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const std::vector<int64_t> returns = run(seed, 60, c.inputEvery, c.longestPass);
            for (const int periods : {1, 7, 70, 700})
                EXPECT_LE(mostIn(returns, periods * T), periods + c.extra)
                    << c.name << ", seed " << seed << ", " << periods << " periods";
            for (size_t i = 1; i < returns.size(); ++i) ASSERT_GE(returns[i], returns[i - 1]);
        }
    }
}

}  // namespace
