#pragma once
// The one clock and timer service of the program.
//
// Every timer (the main window's, the controls', the workers' 20 ms ticks, the null and
// wav cards' pulls) is started through a Clock.  The program runs on RealClock; tests
// run on VirtualClock and advance time themselves, so timing-heavy behaviour is tested
// quickly and deterministically, without threads and without sleeping.
//
// Threads: timers belong to the user-interface thread.  startTimer/stopTimer/singleShot
// must be called there (RealClock uses Qt timers of the thread that created the clock).
// startWorker may be called from that thread too; on RealClock a worker's tick runs on a
// thread of its own, on VirtualClock it is just another timer.

#include <cstdint>
#include <functional>
#include <memory>

using TimerId = int;

enum class TimerPrecision {
    Coarse,  // user-interface timers; a few ms of jitter are fine
    Precise, // mix steps: as close to the period as the system allows
};

enum class WorkerPriority {
    Normal,
    AboveNormal, // audio feeders: raised where the system allows it, silently normal otherwise
    Background,  // work that may wait (song analysis): runs only on a processor and a disk
                 // nothing else wants (SCHED_IDLE and the idle I/O class)
};

// A periodic background worker.  stop() is idempotent: it asks the worker to end and,
// on a real clock, waits until its thread has ended.  The destructor stops it.
class ClockWorker {
public:
    virtual ~ClockWorker() = default;
    virtual void requestStop() = 0; // set the stop flag, return at once
    virtual void stop() = 0;        // requestStop() then wait for the end
    virtual bool running() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds and microseconds since the clock started; monotonic.  Safe from any thread.
    virtual std::int64_t nowMs() const = 0;
    virtual std::int64_t nowUs() const = 0;

    // A repeating timer: fn runs every periodMs (>= 1) until stopTimer.  Returns an id > 0.
    virtual TimerId startTimer(int periodMs, std::function<void()> fn,
                               TimerPrecision precision = TimerPrecision::Coarse) = 0;
    // Stops a timer; unknown or already stopped ids are ignored.  A timer may stop itself.
    virtual void stopTimer(TimerId id) = 0;
    // fn runs once, delayMs from now.
    virtual void singleShot(int delayMs, std::function<void()> fn) = 0;

    // Runs fn on the user-interface thread as soon as it is free (after the current
    // handler).  Safe from any thread except the audio callback: this is how a worker
    // hands a song end to the user-interface thread.
    virtual void post(std::function<void()> fn) = 0;

    // A worker calling tick every periodMs until stopped.  name is for debuggers.
    virtual std::unique_ptr<ClockWorker> startWorker(const char* name, int periodMs,
                                                     std::function<void()> tick,
                                                     WorkerPriority priority) = 0;

    // Lets time pass on the calling (user-interface) thread while timers keep firing,
    // as a modal wait would (the splash screen's 2000 ms).  VirtualClock advances.
    virtual void wait(int ms) = 0;

    virtual bool isVirtual() const = 0;
};

// Wall-clock time: Qt timers on the creating thread, std::thread workers.
std::unique_ptr<Clock> makeRealClock();
