// The analysis in the background: the order of the songs, results posted to the
// user-interface thread and kept across runs, a changed file analysed again, a damaged
// store rebuilt with one message; and on real threads, the window's timers keeping
// their pace while songs are analysed on every processor.

#include "library/AnalysisService.h"
#include "library/AnalysisStore.h"
#include "library/CSongArray.h"
#include "library/LibraryAnalysis.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include "LibraryTestFiles.h"
#include "support/DrumSong.h"
#include "support/RealTime.h"

#include <algorithm>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>

#include <dirent.h>
#include <sched.h>

namespace {

// Opens songs as the program does, counting the opens: how many songs were analysed
// rather than answered from the store.
struct CountingOpener {
    std::shared_ptr<std::atomic<int>> opens = std::make_shared<std::atomic<int>>(0);
    SongFrameOpener opener() const
    {
        return [n = opens](const QString& path, SongOpenFailure* failure) {
            ++*n;
            return openSongFrames(path, failure);
        };
    }
};

struct ServiceRig : ::testing::Test {
    QTemporaryDir dir;
    VirtualClock clock;
    ScriptedMessages messages;
    CountingOpener counter;
    std::map<double, QString> songs; // by tempo

    QString db() const { return dir.filePath(analysisDatabaseFileName()); }

    QString song(double bpm, double seconds = 6.0)
    {
        DrumSong s;
        s.bpm = bpm;
        s.music = seconds;
        const QString path = makeDrumSongMp3(s, dir.path(), QStringLiteral("s%1").arg(bpm));
        EXPECT_FALSE(path.isEmpty());
        songs[bpm] = path;
        return path;
    }
    std::unique_ptr<AnalysisService> service(int workers = 1)
    {
        return std::make_unique<AnalysisService>(
            AnalysisService::Deps { clock, messages, db(), TempoRange {}, workers, counter.opener() });
    }
    // Advances until nothing is left (or a minute of virtual time has passed).
    bool finish(AnalysisService& s)
    {
        return clock.advanceUntil([&] { return s.SongsLeft() == 0 && s.ActiveWorkers() == 0; }, 60000);
    }
};

} // namespace

TEST_F(ServiceRig, SongsQueuedForPlayFirstThenThePlayListThenTheLibrary)
{
    const QString a = song(100), b = song(110), c = song(120), d = song(130), x = song(140), y = song(150),
                  z = song(160);
    auto s = service();
    QStringList order;
    QObject::connect(s.get(), &AnalysisService::analysed, [&](const QString& p) { order << p; });

    // The first song handed over starts the worker, whose first tick runs at once.
    s->AnalyzeNow(y);
    s->SetLibrary({ a, b, c, d });
    s->SetPlayList({ c, x });
    EXPECT_EQ(s->SongsLeft(), 6);
    clock.advance(AnalysisService::kTickMs); // the results of y and c are posted...
    clock.advance(0);                         // ...and taken in
    ASSERT_EQ(order, (QStringList { y, c }));
    // A song queued for play goes ahead of the library in progress.
    s->AnalyzeNow(z);
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(order, (QStringList { y, c, z, x, a, b, d }));
    EXPECT_EQ(counter.opens->load(), 7);
    EXPECT_EQ(s->SongsLeft(), 0);
    EXPECT_EQ(s->ActiveWorkers(), 0); // idle: no threads kept
    for (const auto& [bpm, path] : songs) {
        ASSERT_TRUE(s->Find(path)) << bpm;
        EXPECT_NEAR(s->Find(path)->bpm, bpm, 0.1);
        EXPECT_TRUE(s->Find(path)->overview.empty()); // the store keeps that
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ServiceRig, ResultsSurviveARestartAndAChangedFileIsAnalysedAgain)
{
    const QString a = song(100), b = song(125), c = song(150);
    {
        auto s = service(2);
        std::vector<int> left;
        QObject::connect(s.get(), &AnalysisService::songsLeftChanged, [&](int n) { left.push_back(n); });
        s->SetLibrary({ a, b, c });
        ASSERT_TRUE(finish(*s));
        EXPECT_EQ(left.front(), 3);
        EXPECT_EQ(left.back(), 0);
        EXPECT_TRUE(std::is_sorted(left.rbegin(), left.rend()));
    }
    EXPECT_EQ(counter.opens->load(), 3);

    // The next run: every song answered from the store, none decoded.
    {
        auto s = service();
        s->SetLibrary({ a, b, c });
        ASSERT_TRUE(finish(*s));
        EXPECT_EQ(counter.opens->load(), 3);
        ASSERT_TRUE(s->Find(b));
        EXPECT_NEAR(s->Find(b)->bpm, 125.0, 0.1);
    }

    // b is replaced by another song: only b is analysed again, and gives the new tempo.
    DrumSong other;
    other.bpm = 97.0;
    other.music = 6.0;
    ASSERT_TRUE(writeBytes(b, readBytes(makeDrumSongMp3(other, dir.path(), QStringLiteral("other")))));
    auto s = service();
    s->SetLibrary({ a, b, c });
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(counter.opens->load(), 4);
    EXPECT_NEAR(s->Find(b)->bpm, 97.0, 0.1);
}

TEST_F(ServiceRig, TheOverviewOfASongShownComesFromTheStoreOrFromItsAnalysis)
{
    const QString a = song(120), b = song(128);
    {
        auto s = service();
        s->SetLibrary({ a });
        ASSERT_TRUE(finish(*s));
    }
    auto s = service();
    QStringList ready;
    QObject::connect(s.get(), &AnalysisService::overviewReady, [&](const QString& p) { ready << p; });
    // a was analysed in an earlier run: a worker reads its overview from the store.
    s->WantOverview(a);
    EXPECT_FALSE(s->Overview(a));
    ASSERT_TRUE(clock.advanceUntil([&] { return !ready.isEmpty() && s->ActiveWorkers() == 0; }, 1000));
    EXPECT_EQ(ready, QStringList { a });
    ASSERT_TRUE(s->Overview(a));
    EXPECT_EQ(s->Overview(a)->columns(), kOverviewColumns);
    EXPECT_EQ(counter.opens->load(), 1); // read, not decoded again
    // b is not analysed yet: nothing until its analysis, which brings the overview along.
    s->WantOverview(b);
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(ready, QStringList { a });
    EXPECT_FALSE(s->Overview(b));
    s->SetLibrary({ a, b });
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(ready, (QStringList { a, b }));
    ASSERT_TRUE(s->Overview(b));
    // The drums: loud hits, far above their RMS.
    const WaveformOverview& o = *s->Overview(b);
    const size_t loudest = size_t(std::max_element(o.peak.begin(), o.peak.end()) - o.peak.begin());
    EXPECT_GT(o.peak[loudest], 100);
    EXPECT_LT(o.rms[loudest], o.peak[loudest]);

    // Only the songs asked for last are kept.
    for (int i = 0; i < AnalysisService::kOverviewsKept; ++i)
        s->WantOverview(dir.filePath(QStringLiteral("other%1.mp3").arg(i)));
    ASSERT_TRUE(finish(*s));
    EXPECT_FALSE(s->Overview(a));
    EXPECT_FALSE(s->Overview(b));
}

TEST_F(ServiceRig, ResultsKeptBeforeOverviewsAreAnsweredAtOnceAndAnalysedAgain)
{
    const QString a = song(126);
    {
        auto s = service();
        s->SetLibrary({ a });
        ASSERT_TRUE(finish(*s));
    }
    // As a store of the first version holds it after its upgrade: no overview.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE song_analysis SET overview = NULL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    auto s = service();
    std::vector<double> answers; // the tempo known at each answer
    QObject::connect(s.get(), &AnalysisService::analysed, [&](const QString& p) { answers.push_back(s->Find(p)->bpm); });
    s->WantOverview(a);
    s->SetLibrary({ a });
    ASSERT_TRUE(finish(*s));
    // The kept tempo first, then the same from the new analysis with its overview.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NEAR(answers[0], 126.0, 0.1);
    EXPECT_NEAR(answers[1], 126.0, 0.1);
    EXPECT_EQ(counter.opens->load(), 2);
    ASSERT_TRUE(s->Overview(a));
    // Kept: the next run answers from the store alone.
    s = service();
    s->SetLibrary({ a });
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(counter.opens->load(), 2);
}

TEST_F(ServiceRig, FailuresAreAnsweredAndKeptOnlyWhenTheFileIsAtFault)
{
    const QString text = dir.filePath(QStringLiteral("text.mp3"));
    ASSERT_TRUE(writeBytes(text, QByteArray(3000, 't')));
    const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
    for (int run = 0; run < 2; ++run) {
        auto s = service();
        s->SetLibrary({ text, gone });
        ASSERT_TRUE(finish(*s));
        EXPECT_FALSE(s->Find(text));
        EXPECT_EQ(s->FailureOf(text), QStringLiteral("not an MP3 file"));
        EXPECT_EQ(s->FailureOf(gone), QStringLiteral("not found"));
    }
    // The file that is no MP3 was tried once; the missing one each run (it may appear).
    EXPECT_EQ(counter.opens->load(), 3);
}

TEST_F(ServiceRig, ADamagedStoreIsRebuiltWithOneMessageAndTheSongsAnalysedAgain)
{
    const QString a = song(120), b = song(128);
    ASSERT_TRUE(writeBytes(db(), QByteArray(10000, '\x5a')));
    auto s = service();
    s->SetLibrary({ a, b });
    ASSERT_TRUE(finish(*s));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("damaged")));
    EXPECT_TRUE(messages.shown[0].text.contains(db()));
    EXPECT_TRUE(s->Find(a) && s->Find(b));
    // The new store holds them.
    s.reset();
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.count(), 2);
}

TEST_F(ServiceRig, ATempoRangeChangeFoldsTheKnownTempos)
{
    const QString a = song(140);
    auto s = service();
    int changes = 0;
    QObject::connect(s.get(), &AnalysisService::rangeChanged, [&] { ++changes; });
    s->SetLibrary({ a });
    ASSERT_TRUE(finish(*s));
    s->SetTempoRange({ 60.0, 120.0 });
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(s->Find(a)->bpm, 70.0, 0.05);
    s->SetTempoRange({ 60.0, 120.0 });
    EXPECT_EQ(changes, 1);
}

TEST_F(ServiceRig, DetectedTemposFillTheLibraryWhereTheDjGaveNoneAndSurviveARescan)
{
    const QString a = song(100), b = song(130);
    CSongArray library;
    auto add = [&library](const QString& path, std::int32_t id, std::int32_t bpm) {
        auto r = std::make_unique<CSongRecord>();
        r->SetSongId(id);
        r->SetDirectory(QFileInfo(path).absolutePath() + QLatin1Char('/'));
        r->SetFileName(QFileInfo(path).fileName());
        r->SetBpm(bpm);
        return library.Add(std::move(r));
    };
    CSongRecord* ra = add(a, 0, 0);
    CSongRecord* rb = add(b, 1, 128); // the DJ gave this one
    auto s = service();
    LibraryAnalysis link(library, *s);
    int redraws = 0;
    QObject::connect(&link, &LibraryAnalysis::tempiChanged, [&] { ++redraws; });
    link.LibraryReplaced();
    ASSERT_TRUE(finish(*s));
    EXPECT_GE(redraws, 1);
    EXPECT_NEAR(ra->GetTempo(), 100.0, 0.1);
    EXPECT_TRUE(ra->IsTempoDetected());
    EXPECT_EQ(ra->GetBpm(), 0); // what the database and the tag keep is untouched
    EXPECT_EQ(rb->GetTempo(), 128.0);
    EXPECT_FALSE(rb->IsTempoDetected());
    EXPECT_NEAR(rb->GetDetectedBpm(), 130.0, 0.1);

    // A rescan renumbers the songs into new records: the tempos are on them at once,
    // and nothing is analysed again.
    const int opens = counter.opens->load();
    library.RemoveAll();
    CSongRecord* nb = add(b, 0, 0);
    CSongRecord* na = add(a, 1, 0);
    link.LibraryReplaced();
    EXPECT_NEAR(na->GetTempo(), 100.0, 0.1);
    EXPECT_NEAR(nb->GetTempo(), 130.0, 0.1);
    ASSERT_TRUE(finish(*s));
    EXPECT_EQ(counter.opens->load(), opens);
}

TEST(AnalysisRealThreads, TheWindowsTimersKeepTheirPaceWhileEightSongsAreAnalysed)
{
    RealTimeLoop realTime;
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        DrumSong s;
        s.bpm = 96.0 + 9 * i;
        s.music = 30.0;
        paths << makeDrumSongMp3(s, dir.path(), QStringLiteral("song%1").arg(i));
        ASSERT_FALSE(paths.back().isEmpty());
    }
    const std::unique_ptr<Clock> clock = makeRealClock();
    ScriptedMessages messages;
    AnalysisService service({ *clock, messages, dir.filePath(analysisDatabaseFileName()), TempoRange {}, 8, {} });

    // The window's 50 ms display timer, as the decks run it.
    std::vector<std::int64_t> ticks;
    const TimerId timer = clock->startTimer(50, [&] { ticks.push_back(clock->nowMs()); });
    // The analysis threads run at the idle priority.
    std::atomic<int> idleWorkers { 0 };
    service.SetLibrary(paths);
    clock->post([&] {
        DIR* tasks = ::opendir("/proc/self/task");
        while (const dirent* e = tasks ? ::readdir(tasks) : nullptr) {
            const int tid = std::atoi(e->d_name);
            char name[32] = {};
            if (tid > 0) {
                if (FILE* f = std::fopen(("/proc/self/task/" + std::string(e->d_name) + "/comm").c_str(), "r")) {
                    std::fgets(name, sizeof name, f);
                    std::fclose(f);
                }
                if (std::string(name).rfind("analysis", 0) == 0 && ::sched_getscheduler(tid) == SCHED_IDLE)
                    ++idleWorkers;
            }
        }
        if (tasks)
            ::closedir(tasks);
    });
    const std::int64_t begun = clock->nowMs();
    // At least a second of ticks, however fast the machine analyses.
    while ((service.SongsLeft() > 0 || clock->nowMs() - begun < 1000) && clock->nowMs() - begun < 120000)
        realTime.run(50);
    clock->stopTimer(timer);
    ASSERT_EQ(service.SongsLeft(), 0);
    EXPECT_GT(idleWorkers.load(), 0);
    for (const QString& p : paths)
        EXPECT_TRUE(service.Find(p)) << p.toStdString();

    // Measured, not virtual: the gaps between the timer's ticks.  The user-interface
    // thread never waits for the analysis, so the timer keeps its period with every
    // processor analysing: the typical gap is the period.  A loaded test machine (other
    // tests, a sanitizer) may delay a tick now and then, but no gap comes near the time a
    // song's analysis takes, which is what a thread waiting for it would show.
    ASSERT_GT(ticks.size(), 4u);
    std::vector<std::int64_t> gaps;
    for (size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back(ticks[i] - ticks[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    EXPECT_LT(gaps[gaps.size() / 2], 100) << ticks.size() << " ticks";
    EXPECT_LT(gaps.back(), 1000) << ticks.size() << " ticks";
}

TEST(AnalysisRealThreads, QuittingStopsASongBeingAnalysedAndKeepsNothingOfIt)
{
    // A song that never ends (a stream that keeps giving sound): the analysis in progress
    // must not hold up the quit, and nothing half done may be kept.
    struct Endless final : SongFrameReader {
        std::shared_ptr<std::atomic<long>> reads;
        int rate() const override { return 44100; }
        int channels() const override { return 2; }
        std::size_t read(float* dest, std::size_t frames) override
        {
            ++*reads;
            for (std::size_t i = 0; i < frames * 2; ++i)
                dest[i] = (i / 2) % 100 < 50 ? 0.25f : -0.25f;
            return frames;
        }
    };
    RealTimeLoop realTime;
    QTemporaryDir dir;
    const QString endless = dir.filePath(QStringLiteral("endless.mp3"));
    ASSERT_TRUE(writeBytes(endless, QByteArray(100, 'e')));
    auto reads = std::make_shared<std::atomic<long>>(0);
    const std::unique_ptr<Clock> clock = makeRealClock();
    ScriptedMessages messages;
    {
        AnalysisService service({ *clock, messages, dir.filePath(analysisDatabaseFileName()), TempoRange {}, 1,
                                  [reads](const QString&, SongOpenFailure*) {
                                      auto r = std::make_unique<Endless>();
                                      r->reads = reads;
                                      return r;
                                  },
                                  WorkerPriority::Normal }); // not left waiting on a busy test machine
        service.SetLibrary({ endless });
        for (int i = 0; i < 3000 && *reads < 10; ++i)
            realTime.run(10);
        ASSERT_GE(*reads, 10);
    } // the service goes, its worker with it
    const long after = *reads;
    realTime.run(50);
    EXPECT_EQ(*reads, after); // nobody reads any more
    AnalysisStore store(dir.filePath(analysisDatabaseFileName()));
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.count(), 0);
}
