// The tap-tempo counter: taps fed from the clock, averages, resets and the display.

#include "mixing/BpmTapCounter.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

BpmDigits digits(int value)
{
    return { value / 100, value / 10 % 10, value % 10 };
}

} // namespace

TEST(BpmTapCounter, TapSequences)
{
    struct Case {
        const char* what;
        std::vector<int> gapsMs; // time from one tap to the next; the first tap is at 10 s
        int average;
        int count;
        int shown;
    };
    const Case cases[] = {
        { "a single tap only sets the reference", {}, 0, 0, 0 },
        { "taps 500 ms apart", { 500, 500, 500 }, 120, 3, 120 },
        { "taps 400 then 600 ms apart", { 400, 600 }, 125, 2, 125 },
        { "a 2 s pause starts over", { 500, 500, 2000 }, 120, 0, 0 },
        { "the tap after the pause starts a new average", { 500, 500, 2000, 400 }, 150, 1, 150 },
        { "1.2 s is still counted (50 BPM)", { 1200 }, 50, 1, 50 },
        { "1.201 s is not", { 1201 }, 0, 0, 0 },
        { "two taps at the same time start over", { 500, 0 }, 120, 0, 0 },
        { "an average of 1000 or more shows 000", { 50, 50 }, 1200, 2, 0 },
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        clock.advance(10000);
        BpmTapCounter counter;
        counter.Tap(clock.nowMs());
        for (int gap : c.gapsMs) {
            clock.advance(gap);
            counter.Tap(clock.nowMs());
        }
        EXPECT_EQ(counter.Average(), c.average) << c.what;
        EXPECT_EQ(counter.Count(), c.count) << c.what;
        EXPECT_EQ(counter.Display(), digits(c.shown)) << c.what;
    }
}

TEST(BpmTapCounter, FirstTapRightAfterTheClockStartsIsOnlyAReference)
{
    BpmTapCounter counter;
    counter.Tap(300); // 300 ms after start: no interval from an imagined tap at 0
    EXPECT_EQ(counter.Count(), 0);
    counter.Tap(800);
    EXPECT_EQ(counter.Average(), 120);
}

TEST(BpmTapCounter, ResetKeepsTheAverageAndTheReference)
{
    BpmTapCounter counter;
    for (int t : { 1000, 1500, 2000 })
        counter.Tap(t);
    counter.ResetTaps();
    EXPECT_EQ(counter.Display(), digits(0));
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(counter.Average(), 120); // what OK hands over
    counter.Tap(2400);                 // measured from the last tap before the reset
    EXPECT_EQ(counter.Average(), 150);
    EXPECT_EQ(counter.Display(), digits(150));
}
