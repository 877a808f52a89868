/*
 * Checks two clocks by having callbacks write to captured local variables and comparing these
 * afterwards. On the virtual clock, advance and advanceUntil move time and run what falls due
 * before they return, so exact times and counts can be expected. On the real clock, posted
 * functions wait for the user-interface thread's loop, which the tests run in short rounds up to a
 * fixed number, so a lost function fails the test instead of hanging it.
 */
#include "platform/VirtualClock.h"
#include "support/RealTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// At 40 both b and c are due. b goes first because it was started first, although its repeat was
// set at 20, after c was started. Timers due exactly at the end of the advance, here 100, still
// fire.
TEST(VirtualClock, FiresDueTimersInOrderOfDueTimeThenStartOrder)
{
    VirtualClock clock;
    std::vector<std::string> log;
    // Each callback reads the clock while it runs, which shows that time stands at the timer's own
    // due time and not yet at 100.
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
    // Declared before the callback and captured by reference, because startTimer returns the id
    // only after the callback has been handed over.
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
    // The first tick runs inside startWorker, before time moves. The advance then adds ticks at
    // 20, 40, 60, 80 and 100, which makes 6.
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
    // The limit counts from the current time: 21 + 50 = 71, all of it spent because the predicate
    // never holds.
    EXPECT_FALSE(clock.advanceUntil([&] { return n == -1; }, 50));
    EXPECT_EQ(clock.nowMs(), 71);
}

// The real clock's hand-over from workers to the user-interface thread: every function
// posted runs there exactly once, each poster's in the order posted, while the UI thread
// posts too.
TEST(RealClock, PostedFunctionsRunOnTheUiThreadOnceEachInOrder)
{
    RealTimeLoop realTime;
    const std::unique_ptr<Clock> clock = makeRealClock();
    const std::thread::id uiThread = std::this_thread::get_id();
    constexpr int kThreads = 3;
    constexpr int kEach = 500;
    // One row for each worker, and the last row, index kThreads, for the UI thread. No lock guards
    // the rows, since record is expected to run on one thread.
    std::vector<std::vector<int>> seen(kThreads + 1);
    int elsewhere = 0;
    auto record = [&](int poster, int n) {
        if (std::this_thread::get_id() != uiThread)
            ++elsewhere;
        seen[std::size_t(poster)].push_back(n);
    };

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            // t and n are captured by value because the function may run after the loop has moved
            // on.
            for (int n = 0; n < kEach; ++n)
                clock->post([&record, t, n] { record(t, n); });
        });
    for (int n = 0; n < kEach; ++n)
        clock->post([&record, n] { record(kThreads, n); });
    for (auto& poster : posters)
        poster.join();
    auto all = [&] {
        // A row that is too long also ends the wait; the exact comparison below catches a function
        // run twice.
        for (const auto& numbers : seen)
            if (numbers.size() < std::size_t(kEach))
                return false;
        return true;
    };
    for (int i = 0; i < 500 && !all(); ++i)
        realTime.run(10);

    EXPECT_EQ(elsewhere, 0);
    std::vector<int> expected(kEach);
    for (int n = 0; n < kEach; ++n)
        expected[std::size_t(n)] = n;
    for (int t = 0; t <= kThreads; ++t)
        EXPECT_EQ(seen[std::size_t(t)], expected) << "poster " << t;
}

// A posted function that opens a loop of its own (a modal box) sees the ones posted
// before it finished run inside that loop, in the order they were posted.
TEST(RealClock, PostedFunctionsKeepTheirOrderThroughANestedLoop)
{
    RealTimeLoop realTime;
    const std::unique_ptr<Clock> clock = makeRealClock();
    std::vector<std::string> log;
    clock->post([&] {
        log.push_back("modal");
        // Joined before the wait, so the worker's function is already queued, behind the one
        // posted before the box, when the nested loop starts.
        std::thread([&] { clock->post([&] { log.push_back("from a worker, later"); }); }).join();
        clock->wait(30);
        log.push_back("modal closed");
    });
    clock->post([&] { log.push_back("posted before the box"); });
    for (int i = 0; i < 100 && log.size() < 4; ++i)
        realTime.run(10);
    const std::vector<std::string> expected { "modal", "posted before the box", "from a worker, later", "modal closed" };
    EXPECT_EQ(log, expected);
}

TEST(RealClock, FunctionsStillWaitingWhenTheClockGoesAreDroppedNotRun)
{
    RealTimeLoop realTime;
    auto clock = makeRealClock();
    auto token = std::make_shared<int>(0);
    int ran = 0;
    clock->post([&ran, token] { ++ran; });
    clock->post([&ran, token] { ++ran; });
    // The test's own token plus the copy held by each of the two waiting functions.
    EXPECT_EQ(token.use_count(), 3);
    clock.reset();
    EXPECT_EQ(token.use_count(), 1); // released with the clock, not leaked
    realTime.run(20);
    EXPECT_EQ(ran, 0);
}
