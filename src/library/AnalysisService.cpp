#include "library/AnalysisService.h"

#include "library/AnalysisPipeline.h"
#include "library/AnalysisQueue.h"
#include "library/AnalysisStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Answer {
    QString path;
    StoredAnalysis analysis;
};

// Kept only when the file is still the one that was analysed, and a failure only when
// the file itself is at fault (a missing file or one without permission may come right
// without changing).
bool worthKeeping(const AnalysisOutcome& outcome, const std::optional<SongFileKey>& key, const QString& path)
{
    return (outcome.result || outcome.fileAtFault) && key && songFileKey(path) == key;
}

} // namespace

// What the workers and the posted batches share with the service.  The service may be
// gone while a worker finishes a song or a batch waits in the clock's queue: both hold
// this, and owner (user-interface thread only) says whether anyone still listens.
struct AnalysisService::Shared {
    Clock& clock;
    SongFrameOpener opener;
    std::atomic<bool> stop { false };
    AnalysisService* owner = nullptr; // user-interface thread only

    std::mutex mutex; // everything below
    AnalysisQueue queue;
    TempoRange range;
    std::deque<Answer> outbox;
    // Overviews the window asked for, to be read from the store, and those read.
    std::deque<QString> overviewAsks;
    int overviewsPending = 0; // asked and not read yet
    std::deque<std::pair<QString, std::optional<WaveformOverview>>> overviewsRead;
    bool drainPosted = false;
    QString notice;

    std::mutex storeMutex; // the store, used by the workers alone
    AnalysisStore store;
    bool storeTried = false;

    Shared(Clock& c, SongFrameOpener o, QString databasePath)
        : clock(c)
        , opener(std::move(o))
        , store(std::move(databasePath))
    {
    }

    // Worker: one tick.  Answers known songs until one needs analysing, analyses that
    // one, and returns; nothing when there is no room to hand answers over.
    static void tick(const std::shared_ptr<Shared>& self);
    // Worker: hands an answer to the user-interface thread; finished: the song is done.
    void deliver(const std::shared_ptr<Shared>& self, Answer answer, bool finished = true);
    // Worker: reads the overviews asked for.
    void readOverviews(const std::shared_ptr<Shared>& self);
    // Under storeMutex: opens the store the first time and passes its notices on.
    void useStore(const std::shared_ptr<Shared>& self);
    void postDrain(const std::shared_ptr<Shared>& self); // under mutex
};

void AnalysisService::Shared::postDrain(const std::shared_ptr<Shared>& self)
{
    if (drainPosted)
        return;
    drainPosted = true;
    const std::weak_ptr<Shared> weak = self;
    clock.post([weak] {
        if (auto s = weak.lock(); s && s->owner)
            s->owner->drain();
    });
}

void AnalysisService::Shared::useStore(const std::shared_ptr<Shared>& self)
{
    if (!storeTried) {
        storeTried = true;
        if (!store.path().isEmpty())
            store.open();
    }
    if (QString text = store.takeNotice(); !text.isEmpty()) {
        std::lock_guard<std::mutex> lock(mutex);
        notice = text;
        postDrain(self);
    }
}

void AnalysisService::Shared::deliver(const std::shared_ptr<Shared>& self, Answer answer, bool finished)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (finished)
        queue.Finish(answer.path);
    outbox.push_back(std::move(answer));
    postDrain(self);
}

void AnalysisService::Shared::readOverviews(const std::shared_ptr<Shared>& self)
{
    while (!stop) {
        QString path;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (overviewAsks.empty())
                return;
            path = std::move(overviewAsks.front());
            overviewAsks.pop_front();
        }
        std::optional<WaveformOverview> overview;
        if (const std::optional<SongFileKey> key = songFileKey(path)) {
            std::lock_guard<std::mutex> lock(storeMutex);
            useStore(self);
            if (std::optional<StoredAnalysis> stored = store.find(path, *key, true);
                stored && stored->result && !stored->result->overview.empty())
                overview = std::move(stored->result->overview);
        }
        std::lock_guard<std::mutex> lock(mutex);
        overviewsRead.emplace_back(std::move(path), std::move(overview));
        --overviewsPending;
        postDrain(self);
    }
}

void AnalysisService::Shared::tick(const std::shared_ptr<Shared>& self)
{
    Shared& s = *self;
    // The window waits for these: they go before the songs.
    s.readOverviews(self);
    for (int answered = 0; answered < kStoredPerTick && !s.stop; ++answered) {
        QString path;
        TempoRange range;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.outbox.size() >= size_t(kOutboxLimit))
                return;
            std::optional<QString> next = s.queue.Take();
            if (!next)
                return;
            path = std::move(*next);
            range = s.range;
        }
        const std::optional<SongFileKey> key = songFileKey(path);
        if (key) {
            std::optional<StoredAnalysis> stored;
            {
                std::lock_guard<std::mutex> lock(s.storeMutex);
                s.useStore(self);
                stored = s.store.find(path, *key, false);
            }
            // A result kept before overviews were made is answered at once and analysed
            // again for its overview; the second answer replaces the first.
            const bool again = stored && stored->result && !stored->overviewKept;
            if (stored && !again) {
                s.deliver(self, Answer { path, std::move(*stored) });
                continue;
            }
            if (again)
                s.deliver(self, Answer { path, std::move(*stored) }, false);
        }
        AnalysisOutcome outcome = analyzeSongFile(path, range, s.opener, [&s] { return !s.stop.load(); });
        if (s.stop)
            return; // abandoned: nobody waits for it, and it must not be kept half done
        const bool keep = worthKeeping(outcome, key, path);
        StoredAnalysis analysis { std::move(outcome.result), std::move(outcome.error) };
        if (keep) {
            std::lock_guard<std::mutex> lock(s.storeMutex);
            s.useStore(self);
            s.store.put(path, *key, analysis);
        }
        s.deliver(self, Answer { path, std::move(analysis) });
        return;
    }
}

int AnalysisService::defaultWorkerCount()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::max(1, cores - 1);
}

AnalysisService::AnalysisService(Deps deps, QObject* parent)
    : QObject(parent)
    , m_clock(deps.clock)
    , m_messages(deps.messages)
    , m_shared(std::make_shared<Shared>(deps.clock, deps.opener ? deps.opener : SongFrameOpener(openSongFrames),
                                        deps.databasePath))
    , m_nWorkers(deps.workers > 0 ? deps.workers : defaultWorkerCount())
    , m_priority(deps.priority)
    , m_range(deps.range)
{
    m_shared->owner = this;
    m_shared->range = m_range;
}

AnalysisService::~AnalysisService()
{
    m_shared->owner = nullptr;
    m_shared->stop = true;
    stopWorkers();
}

void AnalysisService::startWorkers(int count)
{
    while (int(m_workers.size()) < std::min(count, m_nWorkers)) {
        const std::weak_ptr<Shared> weak = m_shared;
        m_workers.push_back(m_clock.startWorker(
            "analysis", kTickMs,
            [weak] {
                if (auto s = weak.lock())
                    Shared::tick(s);
            },
            m_priority));
    }
}

void AnalysisService::stopWorkers()
{
    for (auto& worker : m_workers)
        worker->requestStop();
    for (auto& worker : m_workers)
        worker->stop();
    m_workers.clear();
}

template <typename Change>
void AnalysisService::changeQueue(Change change)
{
    int left = 0;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        change(m_shared->queue);
        left = m_shared->queue.Left() + int(m_shared->outbox.size());
    }
    updateLeft(left);
    if (left > 0)
        startWorkers();
}

void AnalysisService::SetLibrary(const QStringList& paths)
{
    changeQueue([&paths](AnalysisQueue& q) { q.SetLibrary(paths); });
}

void AnalysisService::SetPlayList(const QStringList& paths)
{
    changeQueue([&paths](AnalysisQueue& q) { q.SetPlayList(paths); });
}

void AnalysisService::WantOverview(const QString& path)
{
    if (path.isEmpty())
        return;
    m_wanted.removeAll(path);
    m_wanted.append(path);
    while (m_wanted.size() > kOverviewsKept)
        m_overviews.remove(m_wanted.takeFirst());
    if (m_overviews.contains(path))
        return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->overviewAsks.push_back(path);
        ++m_shared->overviewsPending;
    }
    // A read from the store: one worker is plenty.
    startWorkers(1);
}

const WaveformOverview* AnalysisService::Overview(const QString& path) const
{
    const auto it = m_overviews.constFind(path);
    return it != m_overviews.cend() ? &*it : nullptr;
}

void AnalysisService::keepOverview(const QString& path, WaveformOverview overview, QStringList& ready)
{
    if (overview.empty() || !m_wanted.contains(path))
        return;
    m_overviews.insert(path, std::move(overview));
    if (!ready.contains(path))
        ready.append(path);
}

void AnalysisService::AnalyzeNow(const QString& path)
{
    if (!m_known.contains(path))
        changeQueue([&path](AnalysisQueue& q) { q.Prioritize(path); });
}

std::optional<AnalysisResult> AnalysisService::Find(const QString& path) const
{
    const auto it = m_known.constFind(path);
    if (it == m_known.cend() || !it->stored)
        return std::nullopt;
    return it->folded;
}

QString AnalysisService::FailureOf(const QString& path) const
{
    const auto it = m_known.constFind(path);
    return it != m_known.cend() ? it->error : QString();
}

void AnalysisService::SetTempoRange(const TempoRange& range)
{
    if (range == m_range)
        return;
    m_range = range;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->range = range;
    }
    for (Known& k : m_known)
        if (k.stored)
            k.folded = refoldResult(*k.stored, m_range);
    emit rangeChanged();
}

void AnalysisService::updateLeft(int left)
{
    if (left == m_nSongsLeft)
        return;
    m_nSongsLeft = left;
    emit songsLeftChanged(left);
}

void AnalysisService::drain()
{
    std::vector<Answer> batch;
    std::deque<std::pair<QString, std::optional<WaveformOverview>>> overviews;
    QString notice;
    int left = 0;
    int overviewsPending = 0;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        const size_t n = std::min(m_shared->outbox.size(), size_t(kBatch));
        batch.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(m_shared->outbox.front()));
            m_shared->outbox.pop_front();
        }
        more = !m_shared->outbox.empty();
        m_shared->drainPosted = false;
        if (more)
            m_shared->postDrain(m_shared);
        notice = std::exchange(m_shared->notice, QString());
        left = m_shared->queue.Left() + int(m_shared->outbox.size());
        overviews.swap(m_shared->overviewsRead);
        overviewsPending = m_shared->overviewsPending;
    }
    // Overviews are kept only for the few songs the window shows.
    QStringList ready;
    for (auto& [path, overview] : overviews)
        if (overview)
            keepOverview(path, std::move(*overview), ready);
    for (Answer& a : batch) {
        Known k;
        k.error = std::move(a.analysis.error);
        if (a.analysis.result) {
            keepOverview(a.path, std::exchange(a.analysis.result->overview, {}), ready);
            k.stored = std::move(a.analysis.result);
            k.folded = refoldResult(*k.stored, m_range);
        }
        m_known.insert(a.path, std::move(k));
    }
    // The workers are done once nothing is left: an idle program keeps no threads.
    if (left == 0 && overviewsPending == 0)
        stopWorkers();
    for (const Answer& a : batch)
        emit analysed(a.path);
    for (const QString& path : std::as_const(ready))
        emit overviewReady(path);
    updateLeft(left);
    // Last, since a message box runs a nested event loop in which later batches arrive.
    if (!notice.isEmpty())
        m_messages.show({ notice, appTitle(), MsgIcon::Warning });
}

StoredAnalysis analyzeAndKeep(AnalysisStore& store, const QString& path, const TempoRange& range)
{
    const std::optional<SongFileKey> key = songFileKey(path);
    if (key) {
        if (std::optional<StoredAnalysis> stored = store.find(path, *key, false)) {
            if (stored->result)
                stored->result = refoldResult(*stored->result, range);
            return std::move(*stored);
        }
    }
    AnalysisOutcome outcome = analyzeSongFile(path, range);
    const bool keep = worthKeeping(outcome, key, path);
    StoredAnalysis analysis { std::move(outcome.result), std::move(outcome.error) };
    if (keep)
        store.put(path, *key, analysis);
    return analysis;
}
