#pragma once
// Virtual time for tests and for rendering a mix faster than real time.
//
// Nothing happens until advance() is called.  advance(ms) fires every timer that falls
// due up to now + ms in the order of its due time (ties in the order the timers were
// started), setting nowMs() to each timer's due time while it runs.  Workers are timers.

#include "platform/Clock.h"

#include <map>
#include <vector>

class VirtualClock final : public Clock {
public:
    VirtualClock();
    ~VirtualClock() override;

    std::int64_t nowMs() const override;
    std::int64_t nowUs() const override;
    TimerId startTimer(int periodMs, std::function<void()> fn,
                       TimerPrecision precision = TimerPrecision::Coarse) override;
    void stopTimer(TimerId id) override;
    void singleShot(int delayMs, std::function<void()> fn) override;
    // Runs at the current virtual time, on the next advance (advance(0) included).
    void post(std::function<void()> fn) override { singleShot(0, std::move(fn)); }
    std::unique_ptr<ClockWorker> startWorker(const char* name, int periodMs, std::function<void()> tick,
                                             WorkerPriority priority) override;
    void wait(int ms) override { advance(ms); }
    bool isVirtual() const override { return true; }

    // Moves time forward by ms, firing every timer due on the way.
    void advance(std::int64_t ms);
    // Advances in steps of stepMs until pred() holds or limitMs have passed; returns pred().
    bool advanceUntil(const std::function<bool()>& pred, std::int64_t limitMs, int stepMs = 1);
    // Number of live timers (workers included).
    int activeTimers() const;

private:
    struct Timer {
        std::int64_t due = 0;
        std::uint64_t order = 0; // start order, breaks ties
        int period = 0;          // 0: single shot
        std::function<void()> fn;
        bool alive = true;
    };
    bool fireNext(std::int64_t limit);

    std::int64_t m_nowMs = 0;
    std::uint64_t m_nextOrder = 0;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};
