#pragma once
// The analysis of the library in the background.
//
// Songs are handed over as paths: the play list's, the library's, and any song about to
// be played that must go ahead of the rest (AnalysisQueue.h gives the order).  Workers
// of the clock, one per processor but one (at least one), take them in that order: a
// song whose result is kept in the store (AnalysisStore.h) for its file as it is now is
// answered from there; any other is analysed (AnalysisPipeline.h) and its result kept.
// Results reach the user-interface thread in batches posted through the clock; there
// they are kept in memory for Find() and announced by analysed().
//
// Playing always wins: the workers run at the system's idle priority for the processor
// and the disk (WorkerPriority::Background), so they use only what the decks, the
// user-interface thread and everything else leave over, and they never hold anything
// the user-interface thread or the audio callback waits for.  The user-interface thread
// only ever takes a lock for a moment (to hand songs over or take results); the store
// is used by the workers alone.
//
// Bounded: at most kOutboxLimit results wait for the user-interface thread (a worker
// with a result to hand over and no room takes no new song), and each posted batch
// handles at most kBatch of them, so a library of known songs never floods the event
// loop.  The queue holds the paths it was given, once each.
//
// The workers are started when songs are handed over and stopped once every song is
// answered, so an idle program has no analysis threads.  On a virtual clock they are
// timers: tests drive the analysis by advancing time, one song per worker and tick.
//
// Threads: construct, call and destroy on the user-interface thread; signals come there.

#include "library/AnalysisResult.h"
#include "library/AnalysisSource.h"
#include "library/AnalysisStore.h"
#include "platform/Clock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class MessageService;

class AnalysisService final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        Clock& clock;
        MessageService& messages;
        // The store's file (AppPaths::dataFile(analysisDatabaseFileName())); empty: no
        // results are kept.
        QString databasePath;
        TempoRange range {};
        int workers = 0;          // 0: defaultWorkerCount()
        SongFrameOpener opener {}; // empty: openSongFrames
        // Background in the program; a benchmark measures the work itself at Normal.
        WorkerPriority priority = WorkerPriority::Background;
    };

    static constexpr int kTickMs = 1;      // a worker's pause between songs
    static constexpr int kStoredPerTick = 256; // known songs a worker answers in one tick
    static constexpr int kOutboxLimit = 1024;
    static constexpr int kBatch = 256;

    explicit AnalysisService(Deps deps, QObject* parent = nullptr);
    // Stops the analysis: songs being analysed are abandoned (their results were not
    // kept yet), the workers are joined.
    ~AnalysisService() override;

    // Processors less one, at least one: one stays free for the decks and the window.
    static int defaultWorkerCount();

    // The library's songs, in library order.  Songs given before are checked again
    // (their files may have changed since): a known song costs a look at its file and
    // one lookup in the store.
    void SetLibrary(const QStringList& paths);
    // The play list's songs, in play order; analysed before the library's.
    void SetPlayList(const QStringList& paths);
    // A song queued for play: analysed next, ahead of everything else, unless it is
    // answered already or being analysed.
    void AnalyzeNow(const QString& path);

    // The result for path, its tempo folded into the current range, without the overview
    // (the store keeps that); none until it is known or when the analysis failed.
    std::optional<AnalysisResult> Find(const QString& path) const;
    // Why the song could not be analysed; empty when it could or is not answered yet.
    QString FailureOf(const QString& path) const;
    // Songs handed over and not answered yet.
    int SongsLeft() const { return m_nSongsLeft; }

    // The waveform overview of a song the window shows (a deck's, the headphone
    // player's): read from the store by a worker, never on this thread, or taken from
    // the song's analysis when it is analysed later.  overviewReady(path) says it is
    // here.  Only the kOverviewsKept songs asked for last are kept.
    void WantOverview(const QString& path);
    // The overview of a song asked for; nullptr while none is known (not analysed yet,
    // or its stored overview is damaged).
    const WaveformOverview* Overview(const QString& path) const;
    static constexpr int kOverviewsKept = 8;

    // The range tempos are folded into; known results are folded again at once.
    void SetTempoRange(const TempoRange& range);
    TempoRange Range() const { return m_range; }

    // Workers running now (0 when idle).
    int ActiveWorkers() const { return int(m_workers.size()); }

signals:
    // A result (or a failure) for path has arrived: Find() and FailureOf() have it.
    void analysed(const QString& path);
    // The overview of a song asked for is known (or changed): Overview() has it.
    void overviewReady(const QString& path);
    // Songs left changed; emitted once per batch of results.
    void songsLeftChanged(int left);
    // SetTempoRange changed the folded tempos.
    void rangeChanged();

private:
    struct Shared;
    struct Known {
        std::optional<AnalysisResult> stored; // as made (unfolded), no overview
        AnalysisResult folded;
        QString error;
    };

    // Changes the queue under the lock; the workers start when songs are left.
    template <typename Change>
    void changeQueue(Change change);
    // Up to count workers (all of them by default) run.
    void startWorkers(int count = std::numeric_limits<int>::max());
    void stopWorkers();
    void drain();
    void updateLeft(int left);
    // Keeps an overview that arrived for a song asked for, and notes it in ready.
    void keepOverview(const QString& path, WaveformOverview overview, QStringList& ready);

    Clock& m_clock;
    MessageService& m_messages;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<ClockWorker>> m_workers;
    int m_nWorkers;
    WorkerPriority m_priority;
    TempoRange m_range;
    QHash<QString, Known> m_known;
    QStringList m_wanted; // the songs whose overviews are asked for, the latest last
    QHash<QString, WaveformOverview> m_overviews;
    int m_nSongsLeft = 0;
};

// One song as the workers answer it, on the calling thread with the caller's store: the
// result kept for the file as it is now (its tempo folded into range), else a new
// analysis, kept as the workers keep theirs.  For `--render-mix`, which needs each song
// before it plays it.
StoredAnalysis analyzeAndKeep(AnalysisStore& store, const QString& path, const TempoRange& range);
