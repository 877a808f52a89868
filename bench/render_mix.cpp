// Rendering a mix against the decoding it cannot avoid.
//
// Four 3-minute songs (library songs of 128, 130, 126 and 132 BPM, so pitch matching
// works on every mix) are rendered with the stored defaults: automatic mixes six
// seconds before each end, pitch matching on.  Floor, in the same run: a plain
// libmpg123 decode of the same four files.  Each side runs a few times and its best
// wall time is kept.  Prints `render × real time: X` and `render/decode: R`.
//
// Then a night's set: 100 songs from 1 s to 3 minutes long, with entries that cannot be
// played (missing, empty, a text file, a folder, a FIFO) spread through it.  Every song
// must be in the output.  Prints `set of 100 × real time: X` and `set of 100
// render/decode: R` against a plain decode of the 100 songs.
//
// Then four 3-minute songs of the other formats DJs buy and rip: FLAC (48 kHz 24-bit and
// 44.1 kHz 16-bit) and M4A (AAC and ALAC).  Floor: a plain decode of the same files to
// float frames (audio/AudioSource.h, the libraries' decoders and nothing more).  Prints
// `flac+m4a x realtime: X` and `flac+m4a render/decode: R`.
//
// Last, songs at other rates than the card's 44.1 kHz, which the render converts: ten
// 60 s songs at 48 kHz and ten at 22.05 kHz, each set listed by path (no tempo, so no
// pitch matching).  Prints `48 kHz set × real time: X` and `22.05 kHz set × real time: X`.
//
// Usage: bench_render_mix [SET...], SET one of render, night, formats, 48, 22.05 (all when
// none is named; one set alone is what a profiler wants).  With SPINHALL_BENCH_RENDERS=DIR set, each set's render is copied into DIR (mix.wav,
// night.wav, formats.wav, 48 kHz.wav, 22.05 kHz.wav), so that two builds' renders of the
// same songs can be compared byte for byte.

#include "app/player/MixRenderer.h"
#include "audio/AudioSource.h"
#include "library/CSongArray.h"
#include "library/SongDatabase.h"
#include "platform/AtomicFile.h"
#include "playlists/PlayListFile.h"
#include "support/SongFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <mpg123.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSongSeconds = 180;
constexpr int kBpms[] = { 128, 130, 126, 132 };

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

bool makeSong(const QString& dir, int i, QString& path, int songSeconds = kSongSeconds, int rate = 44100)
{
    const QString wav = dir + QStringLiteral("/song%1.wav").arg(i);
    path = dir + QStringLiteral("/song%1.mp3").arg(i);
    const int hz = 220 + 55 * i;
    if (QProcess::execute(QStringLiteral(GEN_SIGNAL), { wav, QString::number(rate), "2", QString::number(songSeconds * 1000),
                                                        "sine", QString::number(hz), "0.5" })
        != 0)
        return false;
    // 160 kbit/s is the most the half rates (MPEG-2) carry.
    const QString kbps = rate < 32000 ? QStringLiteral("128") : QStringLiteral("192");
    const bool ok = QProcess::execute(QStringLiteral("lame"), { "--quiet", "-b", kbps, wav, path }) == 0;
    QFile::remove(wav);
    return ok;
}

double decodeFloor(const std::vector<QString>& files)
{
    std::vector<unsigned char> buffer(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& file : files) {
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        mpg123_param(h, MPG123_GAPLESS, 1, 0);
        mpg123_open(h, QFile::encodeName(file).constData());
        size_t done = 0;
        int status = MPG123_OK;
        do
            status = mpg123_read(h, buffer.data(), buffer.size(), &done);
        while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
        mpg123_close(h);
        mpg123_delete(h);
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

struct Timing {
    double render = 1e9;
    double floor = 1e9;
    double audioSeconds = 0;
};

double sourceDecodeFloor(const std::vector<QString>& files)
{
    std::vector<float> buffer(8192 * 2);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& file : files) {
        const auto source = openAudioSource(file);
        while (source && source->read(buffer.data(), 8192) > 0) {
        }
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

// Best of kRuns renders of the list against best of kRuns plain decodes of files.
bool measure(const QString& listFile, const std::vector<QString>& files, const AppPaths& paths, const QString& out,
             Timing& t, double (*floor)(const std::vector<QString>&) = decodeFloor)
{
    std::FILE* quiet = std::tmpfile();
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (renderMix(RenderOptions { listFile, out, {}, false }, paths, quiet) != 0) {
            std::fclose(quiet);
            return false;
        }
        t.render = std::min(t.render, seconds(std::chrono::steady_clock::now() - start));
        t.floor = std::min(t.floor, floor(files));
    }
    std::fclose(quiet);
    t.audioSeconds = QFile(out).size() / 176400.0;
    const QString keep = qEnvironmentVariable("SPINHALL_BENCH_RENDERS");
    if (!keep.isEmpty()) {
        const QString copy = keep + QLatin1Char('/') + QFileInfo(out).fileName();
        QFile::remove(copy);
        QFile::copy(out, copy);
    }
    return true;
}

// The night's set: songs of these lengths in turn, a bad entry after every seventh.
constexpr int kSetSongs = 100;
constexpr int kSetLengths[] = { 180, 1, 20, 3, 60, 5, 20, 1, 120, 3 };

bool makeBadEntries(const QString& dir, QStringList& bad)
{
    bad = { dir + "/missing.mp3", dir + "/empty.mp3", dir + "/text.mp3", dir + "/folder.mp3", dir + "/pipe.mp3" };
    QFile empty(bad[1]);
    QFile text(bad[2]);
    return empty.open(QIODevice::WriteOnly) && text.open(QIODevice::WriteOnly)
        && text.write(QByteArray("Not a song.\n").repeated(500)) > 0 && QDir().mkpath(bad[3])
        && ::mkfifo(QFile::encodeName(bad[4]).constData(), 0644) == 0;
}

int runNightSet(const QString& home)
{
    const QString music = home + QStringLiteral("/set");
    QDir().mkpath(music);
    std::vector<QString> lengths; // one file per length
    for (std::size_t i = 0; i < std::size(kSetLengths); ++i) {
        QString path;
        if (!makeSong(music, 10 + int(i), path, kSetLengths[i]))
            return 1;
        lengths.push_back(path);
    }
    QStringList bad;
    if (!makeBadEntries(music, bad))
        return 1;
    std::vector<QString> files;
    QStringList playList;
    for (int i = 0; i < kSetSongs; ++i) {
        files.push_back(lengths[std::size_t(i) % lengths.size()]);
        playList << files.back();
        if (i % 7 == 3)
            playList << bad[(i / 7) % bad.size()];
    }
    const QString listFile = home + QStringLiteral("/night.doc");
    writeFileAtomically(listFile, formatPlayListFile(playList));

    Timing t;
    if (!measure(listFile, files, AppPaths::portable(home), home + QStringLiteral("/night.wav"), t))
        return 1;
    double songsSeconds = 0;
    for (int i = 0; i < kSetSongs; ++i)
        songsSeconds += kSetLengths[std::size_t(i) % std::size(kSetLengths)];
    // Mixes overlap songs by a few seconds each; a set that stopped early is far shorter.
    if (t.audioSeconds < songsSeconds * 0.8) {
        std::fprintf(stderr, "render_mix: the set stopped after %.0f s of %.0f s\n", t.audioSeconds, songsSeconds);
        return 1;
    }
    std::printf("set of 100 × real time: %.1f\n", t.audioSeconds / t.render);
    std::printf("set of 100 render/decode: %.2f\n", t.render / t.floor);
    return 0;
}

// Ten 60 s songs at one rate, listed by path.
struct RateSet {
    const char* name;
    const char* arg; // as named on the command line
    int rate;
};
constexpr RateSet kRateSets[] = { { "48 kHz", "48", 48000 }, { "22.05 kHz", "22.05", 22050 } };
constexpr int kRateSetSongs = 10;
constexpr int kRateSetSeconds = 60;

int runRateSet(const QString& home, const RateSet& set)
{
    std::vector<QString> files;
    QStringList playList;
    for (int i = 0; i < kRateSetSongs; ++i) {
        QString path;
        if (!makeSong(home, i, path, kRateSetSeconds, set.rate))
            return 1;
        files.push_back(path);
        playList << path;
    }
    const QString listFile = home + QStringLiteral("/set.doc");
    writeFileAtomically(listFile, formatPlayListFile(playList));
    Timing t;
    if (!measure(listFile, files, AppPaths::portable(home), home + QLatin1Char('/') + QLatin1String(set.name) + QStringLiteral(".wav"), t))
        return 1;
    if (t.audioSeconds < kRateSetSongs * kRateSetSeconds * 0.8) {
        std::fprintf(stderr, "render_mix: the %s set stopped after %.0f s\n", set.name, t.audioSeconds);
        return 1;
    }
    std::printf("%s set × real time: %.1f\n", set.name, t.audioSeconds / t.render);
    std::printf("(%s set render/decode: %.2f)\n", set.name, t.render / t.floor);
    return 0;
}

int runOtherFormats(const QString& home)
{
    const SongFileSpec specs[] = {
        { SongFormat::Flac, SampleCoding::Pcm24, 48000, 2, 48000 * kSongSeconds },
        { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 44100 * kSongSeconds },
        { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 44100 * kSongSeconds },
        { SongFormat::Mp4, SampleCoding::Alac, 44100, 2, 44100 * kSongSeconds },
    };
    std::vector<QString> files;
    QStringList playList;
    for (std::size_t i = 0; i < std::size(specs); ++i) {
        const QString path = home + QStringLiteral("/song%1.").arg(i) + songFileExtension(specs[i]);
        if (!writeSongFile(path, specs[i], sineSignal(250.0 + 60 * double(i), specs[i].rate))) {
            std::fprintf(stderr, "render_mix: could not make the FLAC and M4A songs\n");
            return 1;
        }
        files.push_back(path);
        playList << path;
    }
    const QString listFile = home + QStringLiteral("/formats.doc");
    writeFileAtomically(listFile, formatPlayListFile(playList));
    Timing t;
    if (!measure(listFile, files, AppPaths::portable(home), home + QStringLiteral("/formats.wav"), t, sourceDecodeFloor)
        || t.audioSeconds < 4 * kSongSeconds * 0.9) {
        std::fprintf(stderr, "render_mix: the FLAC and M4A set failed\n");
        return 1;
    }
    std::printf("flac+m4a x realtime: %.1f\n", t.audioSeconds / t.render);
    std::printf("flac+m4a render/decode: %.2f\n", t.render / t.floor);
    return 0;
}

int runFirstSet()
{
    QTemporaryDir home;
    const QString music = home.filePath(QStringLiteral("music"));
    QDir().mkpath(music);

    CSongArray songs;
    std::vector<QString> files;
    QStringList playList;
    for (int i = 0; i < 4; ++i) {
        QString path;
        if (!makeSong(music, i, path)) {
            std::fprintf(stderr, "render_mix: could not make the test songs (gen_signal, lame)\n");
            return 1;
        }
        files.push_back(path);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(music + QLatin1Char('/'));
        record->SetFileName(QStringLiteral("song%1.mp3").arg(i));
        record->SetSongId(i);
        record->SetBpm(kBpms[i]);
        songs.Add(std::move(record));
        playList << path;
    }
    const AppPaths paths = AppPaths::portable(home.path());
    writeFileAtomically(paths.dataFile(QStringLiteral("spinhallmp3database.shd")), encodeSongDatabase(songs));
    const QString listFile = home.filePath(QStringLiteral("set.doc"));
    writeFileAtomically(listFile, formatPlayListFile(playList));

    Timing t;
    if (!measure(listFile, files, paths, home.filePath(QStringLiteral("mix.wav")), t)) {
        std::fprintf(stderr, "render_mix: the render failed\n");
        return 1;
    }
    std::printf("render × real time: %.1f\n", t.audioSeconds / t.render);
    std::printf("render/decode: %.2f\n", t.render / t.floor);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mpg123_init();
    const QStringList named = app.arguments().mid(1);
    const auto wanted = [&](const char* set) { return named.isEmpty() || named.contains(QLatin1String(set)); };
    if (wanted("render") && runFirstSet() != 0)
        return 1;
    if (wanted("night")) {
        QTemporaryDir night;
        if (runNightSet(night.path()) != 0) {
            std::fprintf(stderr, "render_mix: the night's set failed\n");
            return 1;
        }
    }
    if (wanted("formats")) {
        QTemporaryDir formats;
        if (runOtherFormats(formats.path()) != 0)
            return 1;
    }
    for (const RateSet& set : kRateSets) {
        if (!wanted(set.arg))
            continue;
        QTemporaryDir dir;
        if (runRateSet(dir.path(), set) != 0) {
            std::fprintf(stderr, "render_mix: the %s set failed\n", set.name);
            return 1;
        }
    }
    return 0;
}
