#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VirtualClock, FiresDueTimersInOrderOfDueTimeThenStartOrder)
{
    VirtualClock clock;
    std::vector<std::string> log;
    clock.startTimer(50, [&] { log.push_back("a@" + std::to_string(clock.nowMs())); });
    clock.startTimer(20, [&] { log.push_back("b@" + std::to_string(clock.nowMs())); });
    clock.singleShot(40, [&] { log.push_back("c@" + std::to_string(clock.nowMs())); });

    clock.advance(100);
    const std::vector<std::string> expected { "b@20", "b@40", "c@40", "a@50", "b@60", "b@80", "a@100", "b@100" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(clock.nowMs(), 100);
}

TEST(VirtualClock, TimerMayStopItselfAndStartOthers)
{
    VirtualClock clock;
    int fired = 0;
    int inner = 0;
    TimerId id = 0;
    id = clock.startTimer(10, [&] {
        if (++fired == 3) {
            clock.stopTimer(id);
            clock.startTimer(5, [&] { ++inner; });
        }
    });
    clock.advance(100);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(inner, 14); // started at 30, fires at 35..100
}

TEST(VirtualClock, WorkerTicksAtOnceThenEveryPeriodUntilStopped)
{
    VirtualClock clock;
    int ticks = 0;
    auto worker = clock.startWorker("feeder", 20, [&] { ++ticks; }, WorkerPriority::AboveNormal);
    EXPECT_EQ(ticks, 1);
    clock.advance(100);
    EXPECT_EQ(ticks, 6);
    worker->stop();
    EXPECT_FALSE(worker->running());
    clock.advance(100);
    EXPECT_EQ(ticks, 6);
}

TEST(VirtualClock, AdvanceUntilStopsWhenThePredicateHolds)
{
    VirtualClock clock;
    int n = 0;
    clock.startTimer(7, [&] { ++n; });
    EXPECT_TRUE(clock.advanceUntil([&] { return n == 3; }, 1000));
    EXPECT_EQ(clock.nowMs(), 21);
    EXPECT_FALSE(clock.advanceUntil([&] { return n == -1; }, 50));
    EXPECT_EQ(clock.nowMs(), 71);
}
