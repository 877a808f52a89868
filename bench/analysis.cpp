// Song analysis speed.
//
// 1. One core: the analysis of a set of generated songs (drums over a chord, 60 s each)
//    against a plain decode of the same songs to float frames, the floor.  Best of
//    several runs each.  Prints "analysis/decode: R" (goal: R <= 2.0).
// 2. All cores: the background analysis (AnalysisService, its store in a fresh
//    database, real threads, here at normal priority: the program's idle priority would
//    measure how idle the machine is) of a generated library of 2,000 songs of
//    8 s (hard links to 20 distinct songs, so the disk is not what is measured), against
//    a plain decode of the same 2,000 files on as many threads.  Prints the songs per
//    second and "library analysis/decode: R".

#include "library/AnalysisPipeline.h"
#include "library/AnalysisService.h"
#include "library/AnalysisStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include "support/DrumSong.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRuns = 3;
constexpr int kSetSongs = 6;
constexpr int kLibrarySongs = 2000;
constexpr int kDistinctSongs = 20;

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The floor: every frame of the song decoded, nothing else done with it.
std::size_t decodeOnly(const QString& path)
{
    std::unique_ptr<SongFrameReader> reader = openSongFrames(path, nullptr);
    if (!reader)
        return 0;
    std::vector<float> frames(4096 * size_t(reader->channels()));
    std::size_t total = 0;
    while (const std::size_t n = reader->read(frames.data(), 4096))
        total += n;
    return total;
}

template <typename Fn>
double best(Fn fn)
{
    double t = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        t = std::min(t, seconds(std::chrono::steady_clock::now() - t0));
    }
    return t;
}

// Runs fn(path) over paths on n threads; the seconds it took.
template <typename Fn>
double onThreads(const QStringList& paths, int n, Fn fn)
{
    std::atomic<int> next { 0 };
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < n; ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < int(paths.size());)
                fn(paths[i]);
        });
    for (std::thread& t : pool)
        t.join();
    return seconds(std::chrono::steady_clock::now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QStringList set;
    for (int i = 0; i < kSetSongs; ++i) {
        DrumSong s;
        s.bpm = 95.0 + 13.0 * i;
        s.head = 0.5 * i;
        s.music = 60.0;
        s.tail = 2.0;
        set << makeDrumSongMp3(s, dir.path(), QStringLiteral("set%1").arg(i));
        if (set.back().isEmpty()) {
            std::fprintf(stderr, "analysis: could not make the songs (lame)\n");
            return 1;
        }
    }
    const double decode = best([&] {
        for (const QString& p : set)
            decodeOnly(p);
    });
    const double analysis = best([&] {
        for (const QString& p : set)
            analyzeSongFile(p, TempoRange {});
    });
    std::printf("analysis/decode: %.2f\n", analysis / decode);

    // The library: 2,000 names for 20 songs.
    QDir library(dir.filePath(QStringLiteral("library")));
    library.mkpath(QStringLiteral("."));
    QStringList distinct;
    for (int i = 0; i < kDistinctSongs; ++i) {
        DrumSong s;
        s.bpm = 90.0 + 4.0 * i;
        s.music = 8.0;
        s.seed = i + 1;
        distinct << makeDrumSongMp3(s, dir.path(), QStringLiteral("distinct%1").arg(i));
    }
    QStringList paths;
    for (int i = 0; i < kLibrarySongs; ++i) {
        const QString path = library.filePath(QStringLiteral("%1 - Track.mp3").arg(i));
        if (::link(QFile::encodeName(distinct[i % kDistinctSongs]).constData(), QFile::encodeName(path).constData()) != 0
            && !QFile::copy(distinct[i % kDistinctSongs], path))
            return 1;
        paths << path;
    }
    const int workers = AnalysisService::defaultWorkerCount();
    const double decodeLibrary = onThreads(paths, workers, decodeOnly);

    const std::unique_ptr<Clock> clock = makeRealClock();
    ConsoleMessages messages;
    AnalysisService service({ *clock, messages, dir.filePath(analysisDatabaseFileName()), TempoRange {}, workers, {},
                              WorkerPriority::Normal });
    const auto t0 = std::chrono::steady_clock::now();
    service.SetLibrary(paths);
    while (service.SongsLeft() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const double analyseLibrary = seconds(std::chrono::steady_clock::now() - t0);
    int found = 0;
    for (const QString& p : paths)
        found += service.Find(p) && service.Find(p)->bpm > 0.0 ? 1 : 0;
    if (found != kLibrarySongs) {
        std::fprintf(stderr, "analysis: %d of %d songs have a tempo\n", found, kLibrarySongs);
        return 1;
    }
    std::printf("library: %.1f songs/s on %d workers\n", kLibrarySongs / analyseLibrary, workers);
    std::printf("library analysis/decode: %.2f\n", analyseLibrary / decodeLibrary);
    return 0;
}
