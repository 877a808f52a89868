#include "app/player/CueSheet.h"
#include "app/player/MixRenderer.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/SongFiles.h"
#include "support/TestHome.h"
#include "support/WavReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Render with the messages caught in a memory file.
struct Render {
    int code = -1;
    QString err;
};

Render render(const QString& playList, const QString& out, const AppPaths& paths, std::optional<int> seconds = {},
              const QString& cue = {})
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    Render r;
    r.code = renderMix(RenderOptions { playList, out, seconds, false, cue }, paths, err);
    std::fclose(err);
    r.err = QString::fromLocal8Bit(buffer, qsizetype(size));
    std::free(buffer);
    return r;
}

QString writePlayList(const QString& dir, const QStringList& paths)
{
    const QString file = dir + QStringLiteral("/set.doc");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("Spinhall Playlist\n");
    for (const QString& p : paths)
        f.write((p + QStringLiteral("   |   \n")).toLocal8Bit());
    return file;
}

QStringList listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Amplitude of a tone around a time, in sample units.
double toneAt(const WavData& wav, double seconds, double hz)
{
    return toneAmplitude(wav, 0, int(seconds * wav.rate), 4410, hz);
}

} // namespace

TEST(MixRenderer, TwoSongsCrossfadeAlongTheDefaultCurvesIntoOneFile)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { fixturePath("tone_60s_stereo_44k_vbr"), fixturePath("tone440_60s_stereo_44k") });
    const QString out = outDir.filePath("mix.wav");
    const QStringList homeBefore = listing(home.dir());

    const Render r = render(playList, out, home.paths());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    WavData wav;
    ASSERT_TRUE(readWav(out, wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, 2);
    // The first song plays alone, at full volume.
    EXPECT_GT(toneAt(wav, 30.0, 330), 10000.0);
    EXPECT_LT(toneAt(wav, 30.0, 440), 500.0);
    // Six seconds before its end the mix starts (steps of 26 ms): the next song comes
    // in at once, and at the step near column 60 both play at full volume...
    EXPECT_GT(toneAt(wav, 54.0 + 60 * 0.026, 440), 10000.0);
    EXPECT_GT(toneAt(wav, 54.0 + 60 * 0.026, 330), 10000.0);
    // ...then the first fades out and is gone after column 139.
    EXPECT_LT(toneAt(wav, 54.0 + 145 * 0.026, 330), 300.0);
    EXPECT_GT(toneAt(wav, 54.0 + 145 * 0.026, 440), 10000.0);
    // The render ends when the last song has played out.
    EXPECT_GT(wav.frames(), int(113.5 * 44100));
    EXPECT_LT(wav.frames(), int(115.0 * 44100));

    // Nothing but the output was written: not beside it, not in the user's folders.
    EXPECT_EQ(listing(outDir.path()), (QStringList { "mix.wav", "set.doc" }));
    EXPECT_EQ(listing(home.dir()), homeBefore);
}

TEST(MixRenderer, SecondsLimitsTheRender)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { fixturePath("tone_60s_stereo_44k_vbr") });
    const Render r = render(playList, outDir.filePath("short.wav"), home.paths(), 5);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    WavData wav;
    ASSERT_TRUE(readWav(outDir.filePath("short.wav"), wav));
    EXPECT_EQ(wav.frames(), 5 * 44100);
}

TEST(MixRenderer, M3uAndPlsListsRenderToo)
{
    TestHome home;
    QTemporaryDir outDir;
    QDir().mkpath(outDir.filePath("songs"));
    QFile::copy(fixturePath("tone440_stereo_44k"), outDir.filePath("songs/a.mp3"));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "set.m3u", "#EXTM3U\n#EXTINF:3,Tone\nsongs/a.mp3\nC:\\Music\\elsewhere.mp3\n" },
        { "set.pls", "[playlist]\nFile1=songs/a.mp3\nNumberOfEntries=3\nVersion=2\n" },
    };
    for (const Case& c : cases) {
        const QString list = outDir.filePath(c.name);
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const QString wavPath = outDir.filePath(QString::fromLatin1(c.name) + ".wav");
        const Render r = render(list, wavPath, home.paths(), 2);
        ASSERT_EQ(r.code, 0) << c.name << r.err.toStdString();
        WavData wav;
        ASSERT_TRUE(readWav(wavPath, wav)) << c.name;
        EXPECT_GT(toneAt(wav, 1.0, 440), 10000.0) << c.name;
    }
}

TEST(MixRenderer, MissingSongsAreSkippedWithAWarning)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { "/nowhere/gone.mp3", fixturePath("tone440_stereo_44k") });
    const Render r = render(playList, outDir.filePath("mix.wav"), home.paths());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("skipping /nowhere/gone.mp3")) << r.err.toStdString();
    WavData wav;
    ASSERT_TRUE(readWav(outDir.filePath("mix.wav"), wav));
    EXPECT_GT(toneAt(wav, 1.0, 440), 10000.0);
}

namespace {

// StartMixTime as an earlier run of the program would have stored it.
void storeStartMixTime(const AppPaths& paths, std::uint32_t seconds)
{
    SettingsStore store(paths.settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    reg.WriteDword(QStringLiteral("StartMixTime"), seconds);
}

} // namespace

TEST(MixRenderer, ShortSongsAndBadEntriesGiveEveryPlayableSongInOrder)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString bad = outDir.filePath("bad");
    QDir().mkpath(bad + "/folder.mp3");
    QFile(bad + "/empty.mp3").open(QIODevice::WriteOnly);
    ASSERT_EQ(::mkfifo(QFile::encodeName(bad + "/pipe.mp3").constData(), 0644), 0);
    {
        QFile text(bad + "/text.mp3");
        text.open(QIODevice::WriteOnly);
        text.write(QByteArray("Not a song at all.\n").repeated(300));
    }
    struct Song {
        const char* fixture;
        double hz;
    };
    struct Case {
        const char* what;
        std::uint32_t startMixTime;
        std::vector<Song> songs; // between each two, a bad entry
    };
    const Case cases[] = {
        { "20 s, 5 s and 20 s songs", 6, { { "tone770_20s_stereo_44k", 770 }, { "tone660_5s_stereo_44k", 660 },
                                           { "tone880_20s_stereo_44k", 880 } } },
        { "20 s and shorter songs, the mix at its longest", 22,
          { { "tone770_20s_stereo_44k", 770 }, { "tone880_20s_stereo_44k", 880 }, { "tone550_1s_stereo_44k", 550 },
            { "tone440_stereo_44k", 440 }, { "tone660_5s_stereo_44k", 660 } } },
    };
    const QStringList badEntries { bad + "/pipe.mp3", bad + "/missing.mp3", bad + "/empty.mp3", bad + "/folder.mp3",
                                   bad + "/text.mp3" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeStartMixTime(home.paths(), c.startMixTime);
        QStringList list;
        for (std::size_t i = 0; i < c.songs.size(); ++i) {
            list << fixturePath(c.songs[i].fixture);
            list << badEntries[qsizetype(i) % badEntries.size()];
        }
        const QString out = outDir.filePath("set.wav");
        const Render r = render(writePlayList(outDir.path(), list), out, home.paths());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        for (qsizetype i = 0; i < qsizetype(c.songs.size()); ++i)
            EXPECT_TRUE(r.err.contains("skipping " + badEntries[i % badEntries.size()])) << r.err.toStdString();

        WavData wav;
        ASSERT_TRUE(readWav(out, wav));
        double previous = -1.0;
        for (const Song& song : c.songs) {
            const double at = firstHeard(wav, 0, song.hz, 8000.0);
            EXPECT_GT(at, previous) << song.fixture << " not heard after the song before it";
            previous = at;
        }
    }
}

TEST(MixRenderer, BadInputGivesAOneLineErrorAndNoOutput)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString good = writePlayList(outDir.path(), { fixturePath("tone440_stereo_44k") });
    const QString notAList = outDir.filePath("notes.txt");
    QFile f(notAList);
    f.open(QIODevice::WriteOnly);
    f.write("shopping list\n");
    f.close();
    const QString onlyMissing = outDir.filePath("missing.doc");
    QFile::copy(writePlayList(outDir.path(), { "/nowhere/a.mp3" }), onlyMissing);

    struct Case {
        QString playList, out, expected, cue;
    };
    const QList<Case> cases {
        { outDir.filePath("absent.doc"), outDir.filePath("a.wav"), "cannot read the play list" },
        { notAList, outDir.filePath("b.wav"), "not a Spinhall Playlist" },
        { onlyMissing, outDir.filePath("c.wav"), "has no playable song" },
        { good, "/proc/no/such/folder/d.wav", "cannot write" },
        { good, outDir.filePath("e.wav"), "cannot write the CUE sheet", "/proc/no/such/folder/e.cue" },
    };
    for (const Case& c : cases) {
        const Render r = render(c.playList, c.out, home.paths(), {}, c.cue);
        EXPECT_EQ(r.code, 1) << c.expected.toStdString();
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(c.out));
    }
}

TEST(MixRenderer, TheCueSheetListsEachSongWhereItsToneBegins)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { fixturePath("tone_60s_stereo_44k_vbr"), fixturePath("tone440_60s_stereo_44k"),
                                                            fixturePath("tone440_stereo_44k") });
    const QString out = outDir.filePath("mix.wav");
    const QString cue = outDir.filePath("sheets/mix.cue");
    ASSERT_TRUE(QDir().mkpath(outDir.filePath("sheets")));
    RenderOptions options { playList, out, {}, false, cue };
    ASSERT_EQ(renderMix(options, home.paths(), stderr), 0);

    QFile f(cue);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The WAV named relative to the sheet; one track per song, titled by file name
    // (the songs are not in a library).
    EXPECT_EQ(lines.value(1), QStringLiteral("TITLE \"mix\""));
    EXPECT_EQ(lines.value(2), QStringLiteral("FILE \"../mix.wav\" WAVE"));
    QStringList titles;
    QList<double> starts;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("    TITLE ")))
            titles << line.mid(10);
        if (line.startsWith(QLatin1String("    INDEX 01 "))) {
            const QStringList t = line.mid(13).split(QLatin1Char(':'));
            starts << t[0].toInt() * 60 + t[1].toInt() + t[2].toInt() / 75.0;
        }
    }
    EXPECT_EQ(titles, (QStringList { "\"tone_60s_stereo_44k_vbr\"", "\"tone440_60s_stereo_44k\"", "\"tone440_stereo_44k\"" }));
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0], 0.0);

    // Each song's tone begins where the sheet says.  The first at once; the second's
    // 440 Hz, fading in along the curve, is absent in the tenth of a second before its
    // time and plainly there a fifth of a second after.  (A tenth of a second holds whole
    // periods of both tones, so the first song's 330 Hz does not leak into the measure.)
    WavData wav;
    ASSERT_TRUE(readWav(out, wav));
    EXPECT_GT(peak(wav, 0, 0, wav.rate / 100), 10000);
    const auto tone440 = [&wav](double from) { return toneAmplitude(wav, 0, int(from * wav.rate), wav.rate / 10, 440); };
    EXPECT_LT(tone440(starts[1] - 0.1), 50.0);
    EXPECT_GT(tone440(starts[1] + 0.2), 300.0);
    // The third, three seconds long, is too short for a mix: it starts as the second,
    // a minute long, ends.
    EXPECT_NEAR(starts[2] - starts[1], 60.0, 0.5);
}

TEST(MixRenderer, CueTimesAndTextsInTheSheet)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = { { 0, "00:00:00" }, { 1000, "00:01:00" }, { 54013, "00:54:00" }, { 54027, "00:54:02" },
                           { 61999, "01:01:74" }, { 6000000, "100:00:00" }, { -5, "00:00:00" } };
    for (const Case& c : cases)
        EXPECT_EQ(cueTime(c.ms), QLatin1String(c.text)) << c.ms;

    std::vector<CueTrack> tracks { { 0, QStringLiteral("Say \"Hi\""), QStringLiteral("Ünïcode Artist") },
                                   { 90000, QStringLiteral("Outside"), QString() } };
    EXPECT_EQ(formatCueSheet(tracks, QStringLiteral("set"), QStringLiteral("set.wav")),
              QByteArray("REM GENERATOR \"Spinhall v2.83.04\"\nTITLE \"set\"\nFILE \"set.wav\" WAVE\n"
                         "  TRACK 01 AUDIO\n    TITLE \"Say 'Hi'\"\n    PERFORMER \"") + QStringLiteral("Ünïcode Artist").toUtf8()
                  + "\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Outside\"\n    INDEX 01 01:30:00\n");
    // A sheet holds 99 tracks at most.
    std::vector<CueTrack> many(120, CueTrack { 0, QStringLiteral("x"), QString() });
    EXPECT_EQ(formatCueSheet(many, "m", "m.wav").count("TRACK"), 99);
}

TEST(MixRenderer, ASetOfEveryFormatIsHeardSongBySongInOrderAtTrueSpeed)
{
    TestHome home;
    QTemporaryDir outDir;
    storeStartMixTime(home.paths(), 3);
    struct Song {
        const char* name;
        SongFileSpec spec;
        double hz;
    };
    // Ten seconds each, at rates and in channel layouts the formats are met in.
    const std::vector<Song> songs {
        { "one", { SongFormat::Flac, SampleCoding::Pcm24, 48000, 2, 480000 }, 330 },
        { "two", { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 441000 }, 392 },
        { "three", { SongFormat::Wav, SampleCoding::Pcm16, 96000, 1, 960000 }, 440 },
        { "four", { SongFormat::OggVorbis, SampleCoding::Lossy, 44100, 2, 441000 }, 523 },
        { "five", { SongFormat::Aiff, SampleCoding::Pcm16, 22050, 2, 220500 }, 587 },
        { "six", { SongFormat::Opus, SampleCoding::Lossy, 48000, 2, 480000 }, 659 },
        { "seven", { SongFormat::Mp4, SampleCoding::Alac, 44100, 2, 441000 }, 740 },
        { "eight", { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 441000 }, 880 },
    };
    // Files that cannot be decoded among them are skipped, each with its format's word.
    const QString badFlac = outDir.filePath("broken.flac");
    const QString badM4a = outDir.filePath("broken.m4a");
    for (const QString& bad : { badFlac, badM4a }) {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'x'));
    }
    QStringList list;
    for (const Song& s : songs) {
        const QString path = outDir.filePath(QString::fromLatin1(s.name) + QLatin1Char('.') + songFileExtension(s.spec));
        QString why;
        ASSERT_TRUE(writeSongFile(path, s.spec, sineSignal(s.hz, s.spec.rate, 0.4f), &why)) << why.toStdString();
        list << path;
        if (list.size() == 2)
            list << badFlac;
        if (list.size() == 6)
            list << badM4a;
    }
    const QString out = outDir.filePath("set.wav");
    const QString cue = outDir.filePath("set.cue");
    const Render r = render(writePlayList(outDir.path(), list), out, home.paths(), {}, cue);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("skipping %1: not a FLAC file").arg(badFlac))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("skipping %1: not an MP4 audio file").arg(badM4a))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1String("skipping")), 2) << r.err.toStdString();

    QFile sheet(cue);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    QStringList titles;
    QList<double> starts;
    for (const QString& line : QString::fromUtf8(sheet.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    TITLE ")))
            titles << line.mid(11).chopped(1);
        if (line.startsWith(QLatin1String("    INDEX 01 "))) {
            const QStringList t = line.mid(13).split(QLatin1Char(':'));
            starts << t[0].toInt() * 60 + t[1].toInt() + t[2].toInt() / 75.0;
        }
    }
    ASSERT_EQ(starts.size(), qsizetype(songs.size()));
    WavData wav;
    ASSERT_TRUE(readWav(out, wav));
    double previous = -1;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(songs[i].name);
        EXPECT_EQ(titles.value(qsizetype(i)), QString::fromLatin1(songs[i].name));
        const double heard = firstHeard(wav, 0, songs[i].hz, 3000.0);
        EXPECT_GT(heard, previous);
        previous = heard;
        // Alone on the air between the mixes: its own pitch, on both sides.
        const int from = int((starts[qsizetype(i)] + 4.0) * wav.rate);
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(zeroCrossingFrequency(wav, side, from, wav.rate / 2), songs[i].hz, songs[i].hz * 0.01);
    }
}
