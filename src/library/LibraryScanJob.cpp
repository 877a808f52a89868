#include "library/LibraryScanJob.h"

#include "platform/Clock.h"

#include <atomic>
#include <limits>

struct LibraryScanJob::Shared {
    LibraryScanJob* owner = nullptr; // cleared by the owner's destructor (user-interface thread)
    ScanPlan plan;
    ProgressFn onProgress;
    FinishedFn onFinished;
    std::atomic<bool> cancel { false };
    bool ran = false; // worker thread only
};

LibraryScanJob::LibraryScanJob(Clock& clock)
    : m_clock(clock)
{
}

LibraryScanJob::~LibraryScanJob()
{
    if (m_shared) {
        m_shared->owner = nullptr;
        m_shared->cancel = true;
    }
    if (m_worker)
        m_worker->stop();
}

bool LibraryScanJob::Start(ScanPlan plan, ProgressFn onProgress, FinishedFn onFinished)
{
    if (IsRunning())
        return false;
    m_shared = std::make_shared<Shared>();
    m_shared->owner = this;
    m_shared->plan = std::move(plan);
    m_shared->onProgress = std::move(onProgress);
    m_shared->onFinished = std::move(onFinished);

    Clock& clock = m_clock;
    // The worker's first tick runs the whole scan; later ticks find it done.  Posted
    // calls hold the shared state weakly: after the job is gone they do nothing.
    auto tick = [&clock, shared = m_shared] {
        if (shared->ran)
            return;
        shared->ran = true;
        const std::weak_ptr<Shared> weak = shared;
        auto postProgress = [&clock, weak](const ScanProgress& p) {
            clock.post([weak, p] {
                if (auto s = weak.lock(); s && s->owner && s->onProgress)
                    s->onProgress(p);
            });
        };
        std::int64_t lastReport = std::numeric_limits<std::int64_t>::min() / 2;
        DriveScanner scanner(
            [&](const ScanProgress& p) {
                const std::int64_t now = clock.nowMs();
                if (now - lastReport >= kProgressIntervalMs) {
                    lastReport = now;
                    postProgress(p);
                }
            },
            &shared->cancel);
        auto result = std::make_shared<ScanResult>(scanner.Run(shared->plan));
        postProgress(scanner.Progress());
        clock.post([weak, result] {
            if (auto s = weak.lock(); s && s->owner)
                s->owner->finished(std::move(*result));
        });
    };
    // The result always arrives through post(), after startWorker has returned, even on a
    // virtual clock whose first tick runs inside startWorker.
    m_worker = m_clock.startWorker("library-scan", 1000, std::move(tick), WorkerPriority::Normal);
    return true;
}

void LibraryScanJob::finished(ScanResult&& result)
{
    m_worker->stop();
    m_worker.reset();
    const FinishedFn done = std::move(m_shared->onFinished);
    m_shared.reset();
    if (done)
        done(std::move(result));
}
