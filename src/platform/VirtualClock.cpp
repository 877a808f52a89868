/*
 * Time here is a plain number that moves only inside advance, which calls fireNext until no timer
 * is due by the target and then sets the time to the target. Callbacks run inside that call, on
 * the caller's thread; a worker's first tick is the exception and runs inside startWorker. Timers,
 * single shots and workers share one map. Stopping a timer only marks its entry dead, and fireNext
 * erases marked entries before it picks the next one.
 */
#include "platform/VirtualClock.h"

#include <algorithm>

namespace {

// The handle startWorker gives out: a timer id and a reference to its clock, so the clock must
// outlive the worker. Id 0 means stopped, which is free for that use because m_nextId starts at 1,
// and it makes a second stop, such as the destructor's, do nothing.
class VirtualWorker final : public ClockWorker {
public:
    VirtualWorker(VirtualClock& clock, TimerId id)
        : m_clock(clock)
        , m_id(id)
    {
    }
    ~VirtualWorker() override { stop(); }
    void requestStop() override
    {
        if (m_id) {
            m_clock.stopTimer(m_id);
            m_id = 0;
        }
    }
    void stop() override { requestStop(); }
    bool running() const override { return m_id != 0; }

private:
    VirtualClock& m_clock;
    TimerId m_id;
};

} // namespace

VirtualClock::VirtualClock() = default;
VirtualClock::~VirtualClock() = default;

std::int64_t VirtualClock::nowMs() const
{
    return m_nowMs;
}

std::int64_t VirtualClock::nowUs() const
{
    return m_nowMs * 1000;
}

TimerId VirtualClock::startTimer(int periodMs, std::function<void()> fn, TimerPrecision)
{
    const TimerId id = m_nextId++;
    Timer t;
    // At least 1, because a period of 0 marks a single shot in fireNext and the timer would fire
    // only once.
    t.period = std::max(1, periodMs);
    t.due = m_nowMs + t.period;
    t.order = m_nextOrder++;
    t.fn = std::move(fn);
    m_timers.emplace(id, std::move(t));
    return id;
}

void VirtualClock::stopTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.alive = false; // erased by fireNext, never while its function runs
}

void VirtualClock::singleShot(int delayMs, std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    Timer t;
    t.period = 0;
    t.due = m_nowMs + std::max(0, delayMs);
    t.order = m_nextOrder++;
    t.fn = std::move(fn);
    m_timers.emplace(id, std::move(t));
}

std::unique_ptr<ClockWorker> VirtualClock::startWorker(const char*, int periodMs, std::function<void()> tick,
                                                       WorkerPriority)
{
    // A real worker ticks at once and then every period; do the same.
    auto shared = std::make_shared<std::function<void()>>(std::move(tick));
    (*shared)();
    // fireNext runs a copy of the timer's function. The copies share one tick through the pointer,
    // so state the tick keeps in itself lasts from call to call.
    const TimerId id = startTimer(periodMs, [shared] { (*shared)(); }, TimerPrecision::Coarse);
    return std::make_unique<VirtualWorker>(*this, id);
}

bool VirtualClock::fireNext(std::int64_t limit)
{
    // Drop stopped timers, then pick the earliest due one (ties: first started).
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (!it->second.alive)
            it = m_timers.erase(it);
        else
            ++it;
    }
    auto best = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due > limit)
            continue;
        if (best == m_timers.end() || it->second.due < best->second.due
            || (it->second.due == best->second.due && it->second.order < best->second.order))
            best = it;
    }
    if (best == m_timers.end())
        return false;

    m_nowMs = std::max(m_nowMs, best->second.due);
    // Run a copy: the callback may stop its own timer, which erases the entry on the next pass.
    std::function<void()> fn = best->second.fn;
    // Settled before fn runs, so that an advance made inside fn does not fire the same due time
    // again. The next due time counts from the last one: a 20 ms timer started at 0 fires at 20
    // and 40 under advance(50) and is then due at 60.
    if (best->second.period == 0) {
        best->second.alive = false;
    } else {
        best->second.due += best->second.period;
    }
    fn();
    return true;
}

void VirtualClock::advance(std::int64_t ms)
{
    const std::int64_t target = m_nowMs + std::max<std::int64_t>(0, ms);
    while (fireNext(target)) {
    }
    m_nowMs = target;
}

bool VirtualClock::advanceUntil(const std::function<bool()>& pred, std::int64_t limitMs, int stepMs)
{
    // pred is asked before time moves and once more after the last step, which is cut to end
    // exactly at the limit: limitMs 10 with stepMs 4 goes 4, 4, 2. stepMs must be at least 1 for
    // time to move.
    const std::int64_t end = m_nowMs + limitMs;
    while (!pred()) {
        if (m_nowMs >= end)
            return false;
        advance(std::min<std::int64_t>(stepMs, end - m_nowMs));
    }
    return true;
}

int VirtualClock::activeTimers() const
{
    // Stopped timers stay in the map until the next fireNext, so its size would count too many.
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [](const auto& kv) { return kv.second.alive; }));
}
