#pragma once
// One drive scan on a worker of the clock, so the windows stay responsive however long
// the walk takes.  Progress and the result are handed to the user-interface thread.
//
// Threads: construct, Start and destroy on the user-interface thread; the callbacks run
// there too.  The worker touches only the scan's own data.

#include "library/DriveScanner.h"

#include <functional>
#include <memory>

class Clock;
class ClockWorker;

class LibraryScanJob {
public:
    using ProgressFn = std::function<void(const ScanProgress&)>;
    using FinishedFn = std::function<void(ScanResult&&)>;

    explicit LibraryScanJob(Clock& clock);
    // A scan still running is cancelled and waited for; its callbacks never run.
    ~LibraryScanJob();
    LibraryScanJob(const LibraryScanJob&) = delete;
    LibraryScanJob& operator=(const LibraryScanJob&) = delete;

    // Starts the scan; false (and nothing started) while one is running.  onProgress
    // gets the counts at most every kProgressIntervalMs and once at the end, then
    // onFinished gets the result.
    bool Start(ScanPlan plan, ProgressFn onProgress, FinishedFn onFinished);
    bool IsRunning() const { return m_worker != nullptr; }

    static constexpr int kProgressIntervalMs = 100;

private:
    struct Shared;
    void finished(ScanResult&& result);

    Clock& m_clock;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<ClockWorker> m_worker;
};
