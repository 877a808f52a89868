#include "app/player/CueSheet.h"
#include "app/player/MixRenderer.h"
#include "library/AnalysisPipeline.h"
#include "library/AnalysisStore.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/DrumSong.h"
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

// The automatic mix's use of the analysis, stored as the configuration dialog stores
// it.  The tests that measure the songs' own levels and the mix's timing on the files'
// ends turn both off: those renders are the ones every version made before them.
void storeAnalysisOptions(const AppPaths& paths, bool skipSilence, bool levelLoudness)
{
    SettingsStore store(paths.settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    reg.WriteDword(QStringLiteral("SkipSilence"), skipSilence ? 1 : 0);
    reg.WriteDword(QStringLiteral("LevelLoudness"), levelLoudness ? 1 : 0);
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
    storeAnalysisOptions(home.paths(), false, false);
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

    // Nothing but the output was written beside it; in the user's folders, only the
    // songs' analysis, kept as the program keeps it (its log closed with it).
    EXPECT_EQ(listing(outDir.path()), (QStringList { "mix.wav", "set.doc" }));
    QStringList expectedHome = homeBefore;
    expectedHome << analysisDatabaseFileName();
    expectedHome.sort();
    EXPECT_EQ(listing(home.dir()), expectedHome);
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
    storeAnalysisOptions(home.paths(), false, false);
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
    storeAnalysisOptions(home.paths(), false, false);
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

// An option as an earlier run of the program would have stored it.
void storeOption(const AppPaths& paths, const QString& name, std::uint32_t value)
{
    SettingsStore store(paths.settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    reg.WriteDword(name, value);
}

} // namespace

namespace {

// The longest run of frames in [from, from + count) in which both sides stay within
// +-level: its length.
int longestQuiet(const WavData& wav, int from, int count, int level)
{
    int longest = 0;
    int run = 0;
    for (int f = from; f < std::min(from + count, wav.frames()); ++f) {
        const bool quiet = std::abs(int(wav.at(f, 0))) <= level && std::abs(int(wav.at(f, 1))) <= level;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

TEST(MixRenderer, ASongTooShortForAMixStartsOnTheLastSampleOfTheOneBefore)
{
    // The next song, 2 s long, is shorter than the default mix (3.7 s): the first plays to
    // its end and the next starts directly.  Whatever the first's length and encoding,
    // no more than 50 ms of silence may lie between them, and none of the first is lost.
    // The lengths fall between the decks' 20 ms ticks.
    struct Case {
        const char* what;
        int ms;
        std::uint32_t rate;
        int channels;
        QStringList lameRate;
    };
    const Case cases[] = {
        { "20 s at 64 kbit/s", 20013, 44100, 2, { "-b", "64" } },
        { "45 s at 128 kbit/s", 45007, 44100, 2, { "-b", "128" } },
        { "90 s at 192 kbit/s", 90031, 44100, 2, { "-b", "192" } },
        { "61.5 s of variable rate", 61517, 44100, 2, { "-V", "4" } },
        { "30 s mono at 48 kHz", 30011, 48000, 1, { "-b", "96" } },
    };
    TestHome home;
    storeAnalysisOptions(home.paths(), false, false); // timed on the files' ends, at their levels
    QTemporaryDir outDir;
    const QString next = outDir.filePath("next.mp3");
    QString why;
    ASSERT_TRUE(writeSongFile(next, { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 2 * 44100 }, sineSignal(660, 44100),
                              &why))
        << why.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = outDir.filePath("first.mp3");
        const SongFileSpec spec { SongFormat::Mp3, SampleCoding::Lossy, c.rate, c.channels, std::int64_t(c.rate) * c.ms / 1000 };
        ASSERT_TRUE(writeMp3File(first, spec, sineSignal(440, c.rate), c.lameRate, &why)) << why.toStdString();
        const QString out = outDir.filePath("mix.wav");
        const Render r = render(writePlayList(outDir.path(), { first, next }), out, home.paths());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();

        WavData wav;
        ASSERT_TRUE(readWav(out, wav));
        const int end = int(std::lround(c.ms / 1000.0 * wav.rate));
        const int ms = wav.rate / 1000;
        // The first song to its end (a 440 Hz tone, the next one 660 Hz)...
        EXPECT_GT(toneAmplitude(wav, 0, end - 25 * ms, 20 * ms, 440), 10000.0) << "the first song's end is missing";
        // ...then no more than 50 ms of silence...
        const int quiet = longestQuiet(wav, end - 500 * ms, 2000 * ms, 400);
        EXPECT_LT(quiet, 50 * ms) << "silence of " << quiet / ms << " ms";
        // ...then the next song, all of it.
        EXPECT_GT(toneAmplitude(wav, 0, end + 50 * ms, 20 * ms, 660), 10000.0);
        EXPECT_GT(double(wav.frames()) / wav.rate, (c.ms + 2000) / 1000.0 - 0.001);
        EXPECT_LT(double(wav.frames()) / wav.rate, (c.ms + 2000) / 1000.0 + 0.2);
    }
}

TEST(MixRenderer, ASetIsMixedThroughEvenWithTheAutomaticMixStoredOff)
{
    TestHome home;
    storeOption(home.paths(), QStringLiteral("AutoMix"), 0);
    storeAnalysisOptions(home.paths(), false, false);
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { fixturePath("tone770_20s_stereo_44k"), fixturePath("tone660_5s_stereo_44k"),
                                                            fixturePath("tone880_20s_stereo_44k") });
    const QString out = outDir.filePath("mix.wav");
    const Render r = render(playList, out, home.paths());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    WavData wav;
    ASSERT_TRUE(readWav(out, wav));
    // Mixed from the first into the second 6 s before its end; the second, too short for
    // a mix, is followed directly by the third, to the end of the set: 20 + 5 + 20 s
    // less the 6 s of the mix.
    const double second = firstHeard(wav, 0, 660, 8000.0);
    const double third = firstHeard(wav, 0, 880, 8000.0);
    EXPECT_GT(second, 14.0);
    EXPECT_LT(second, 16.0);
    EXPECT_NEAR(third, 19.0, 0.2);
    EXPECT_NEAR(double(wav.frames()) / wav.rate, 39.0, 0.2);
}

TEST(MixRenderer, ShortSongsAndBadEntriesGiveEveryPlayableSongInOrder)
{
    TestHome home;
    storeAnalysisOptions(home.paths(), false, false);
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
        storeOption(home.paths(), QStringLiteral("StartMixTime"), c.startMixTime);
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
    storeAnalysisOptions(home.paths(), false, false);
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
                                   { 90000, QStringLiteral("Outside"), QString() },
                                   { 95000, QStringLiteral("Both \"kinds\" of 'quote'\nand a break"), QString() } };
    const std::vector<QByteArray> sheets = formatCueSheets(tracks, QStringLiteral("set"), QStringLiteral("set.wav"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0], QByteArray("REM GENERATOR \"Spinhall v2.83.04\"\nTITLE \"set\"\nFILE \"set.wav\" WAVE\n"
                                    "  TRACK 01 AUDIO\n    TITLE 'Say \"Hi\"'\n    PERFORMER \"")
                             + QStringLiteral("Ünïcode Artist").toUtf8()
                             + "\"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Outside\"\n    INDEX 01 01:30:00\n"
                               "  TRACK 03 AUDIO\n    TITLE \"Both 'kinds' of 'quote' and a break\"\n    INDEX 01 01:35:00\n");

    // A file name is written as it is, or not at all.
    struct Name {
        const char* name;
        const char* quoted; // nullptr: cannot be named
    };
    const Name names[] = {
        { "mix.wav", "\"mix.wav\"" },
        { "../sets/my set.wav", "\"../sets/my set.wav\"" },
        { "DJ's mix.wav", "\"DJ's mix.wav\"" },
        { "the \"best\" mix.wav", "'the \"best\" mix.wav'" },
        { "DJ's \"best\".wav", nullptr },
        { "two\nlines.wav", nullptr },
    };
    for (const Name& n : names) {
        const std::optional<QByteArray> q = cueQuoted(QString::fromUtf8(n.name));
        EXPECT_EQ(q.has_value(), n.quoted != nullptr) << n.name;
        if (q && n.quoted) {
            EXPECT_EQ(*q, QByteArray(n.quoted)) << n.name;
        }
    }
}

TEST(MixRenderer, ALongSetGetsOneSheetPer99SongsWithEverySongListed)
{
    std::vector<CueTrack> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(CueTrack { i * 1000, QStringLiteral("song %1").arg(i + 1), QString() });
    const std::vector<QByteArray> sheets = formatCueSheets(many, "m", "m.wav");
    ASSERT_EQ(sheets.size(), 3u);
    const int counts[] = { 99, 99, 2 };
    for (int i = 0; i < 3; ++i) {
        const QByteArray& sheet = sheets[std::size_t(i)];
        EXPECT_EQ(sheet.count("TRACK"), counts[i]) << i;
        EXPECT_TRUE(sheet.contains("FILE \"m.wav\" WAVE\n")) << i;
        // Each numbered from 01, with the song's own start in the shared file.
        EXPECT_TRUE(sheet.contains("  TRACK 01 AUDIO\n    TITLE \"song " + QByteArray::number(i * 99 + 1) + "\"\n    INDEX 01 "
                                   + cueTime(i * 99 * 1000).toLatin1()))
            << i;
        EXPECT_FALSE(sheet.contains("TRACK 100")) << i;
    }
    EXPECT_TRUE(sheets[0].contains("TITLE \"m\"\n"));
    EXPECT_TRUE(sheets[1].contains("TITLE \"m (2)\"\n"));
    EXPECT_TRUE(sheets[2].contains("TRACK 02 AUDIO\n    TITLE \"song 200\""));
    EXPECT_EQ(formatCueSheets({}, "m", "m.wav").size(), 1u);

    const struct {
        const char* first;
        int n;
        const char* path;
    } paths[] = { { "/x/mix.cue", 1, "/x/mix.cue" }, { "/x/mix.cue", 2, "/x/mix-2.cue" },
                  { "/x.y/mix", 3, "/x.y/mix-3" }, { "rel/a.b.cue", 12, "rel/a.b-12.cue" } };
    for (const auto& p : paths)
        EXPECT_EQ(cueSheetPath(QString::fromLatin1(p.first), p.n), QString::fromLatin1(p.path));
}

TEST(MixRenderer, TheSheetsOfASetOfMoreThan99SongsListEveryOne)
{
    TestHome home;
    QTemporaryDir outDir;
    QStringList songs;
    for (int i = 0; i < 101; ++i)
        songs << fixturePath("tone550_1s_stereo_44k");
    const QString out = outDir.filePath("long set.wav");
    const QString cue = outDir.filePath("long set.cue");
    const Render r = render(writePlayList(outDir.path(), songs), out, home.paths(), {}, cue);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("long set-2.cue")) << r.err.toStdString();
    QFile first(cue);
    QFile second(outDir.filePath("long set-2.cue"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    const QByteArray one = first.readAll();
    const QByteArray two = second.readAll();
    EXPECT_EQ(one.count("TRACK"), 99);
    EXPECT_EQ(two.count("TRACK"), 2);
    EXPECT_TRUE(two.contains("FILE \"long set.wav\" WAVE"));
    // Song 100 starts 99 s in: every song before it lasted a second, back to back.
    const int at = two.indexOf("INDEX 01 ");
    ASSERT_GE(at, 0);
    const QList<QByteArray> t = two.mid(at + 9, 8).split(':');
    EXPECT_NEAR(t.value(0).toInt() * 60 + t.value(1).toInt() + t.value(2).toInt() / 75.0, 99.0, 0.1);
}

TEST(MixRenderer, TheSheetIsWrittenOnlyOnceItsWavIsInPlaceAndNamesItExactly)
{
    TestHome home;
    QTemporaryDir outDir;
    const QString playList = writePlayList(outDir.path(), { fixturePath("tone440_stereo_44k") });

    // A double quote in the WAV's name is kept.
    const QString quoted = outDir.filePath("the \"best\" mix.wav");
    Render r = render(playList, quoted, home.paths(), {}, outDir.filePath("best.cue"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile sheet(outDir.filePath("best.cue"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sheet.readAll().contains("\nFILE 'the \"best\" mix.wav' WAVE\n"));

    // The WAV cannot take its name (a folder has it): no sheet names a file that is not there.
    ASSERT_TRUE(QDir().mkpath(outDir.filePath("taken.wav/inside")));
    r = render(playList, outDir.filePath("taken.wav"), home.paths(), {}, outDir.filePath("taken.cue"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("cannot write")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(outDir.filePath("taken.cue")));

    // A name no sheet can hold is refused before anything is rendered.
    const QString both = outDir.filePath("DJ's \"best\".wav");
    r = render(playList, both, home.paths(), {}, outDir.filePath("both.cue"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("cannot write the CUE sheet")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(both));
    EXPECT_FALSE(QFile::exists(outDir.filePath("both.cue")));
}

TEST(MixRenderer, ASetOfEveryFormatIsHeardSongBySongInOrderAtTrueSpeed)
{
    TestHome home;
    QTemporaryDir outDir;
    storeOption(home.paths(), QStringLiteral("StartMixTime"), 3);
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

namespace {

// Where each track starts in a rendered set, in seconds, from its CUE sheet.
QList<double> cueStarts(const QString& cue)
{
    QFile sheet(cue);
    QList<double> starts;
    if (!sheet.open(QIODevice::ReadOnly))
        return starts;
    for (const QString& line : QString::fromUtf8(sheet.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    INDEX 01 "))) {
            const QStringList t = line.mid(13).split(QLatin1Char(':'));
            starts << t[0].toInt() * 60 + t[1].toInt() + t[2].toInt() / 75.0;
        }
    }
    return starts;
}

// The longest stretch of 10 ms blocks at or below -60 dBFS between the first and the
// last block above it, in seconds.
double longestGap(const WavData& wav)
{
    const int block = wav.rate / 100;
    const double threshold = 32768.0 * 32768.0 * 1e-6;
    int first = -1, last = -1, run = 0, longest = 0;
    std::vector<bool> loud;
    for (int from = 0; from + block <= wav.frames(); from += block) {
        double sum = 0.0;
        for (int i = from; i < from + block; ++i)
            for (int c = 0; c < wav.channels; ++c)
                sum += double(wav.at(i, c)) * wav.at(i, c);
        loud.push_back(sum / (block * wav.channels) > threshold);
    }
    for (int i = 0; i < int(loud.size()); ++i) {
        if (loud[size_t(i)]) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    for (int i = first; i >= 0 && i <= last; ++i) {
        run = loud[size_t(i)] ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest * 0.01;
}

// The integrated loudness of a stretch of the render, measured as the analysis measures
// a song.
std::optional<double> loudnessOf(const WavData& wav, double from, double to, const QString& scratch)
{
    std::vector<float> samples;
    for (int i = int(from * wav.rate); i < int(to * wav.rate) && i < wav.frames(); ++i)
        for (int c = 0; c < wav.channels; ++c)
            samples.push_back(float(wav.at(i, c)) / 32768.0f);
    if (!writeWav16(scratch, samples, wav.rate, wav.channels))
        return std::nullopt;
    const AnalysisOutcome o = analyzeSongFile(scratch, TempoRange {});
    return o.result ? o.result->loudness : std::nullopt;
}

} // namespace

TEST(MixRenderer, SilentEndsAreSkippedAndEverySongLevelledToTheTarget)
{
    // Three songs with long silent heads and tails, 12 dB apart, one of them FLAC.
    QTemporaryDir songDir;
    struct Song {
        double gainDb;
        bool flac;
    };
    const Song songs[] = { { -4.0, false }, { -16.0, true }, { -10.0, false } };
    constexpr double kHead = 2.0, kMusic = 16.0, kTail = 10.0;
    QStringList paths;
    for (const Song& s : songs) {
        DrumSong drums;
        drums.bpm = 124.0;
        drums.head = kHead;
        drums.music = kMusic;
        drums.tail = kTail;
        drums.gainDb = s.gainDb;
        const QString name = QStringLiteral("song%1").arg(paths.size() + 1);
        if (s.flac) {
            const std::vector<float> samples = renderDrumSong(drums);
            SongFileSpec spec;
            spec.format = SongFormat::Flac;
            spec.frames = std::int64_t(samples.size() / 2);
            const QString path = songDir.filePath(name + QStringLiteral(".flac"));
            QString why;
            ASSERT_TRUE(writeSongFile(path, spec, [&](std::int64_t i, int c) { return samples[size_t(i * 2 + c)]; }, &why))
                << why.toStdString();
            paths << path;
        } else {
            paths << makeDrumSongMp3(drums, songDir.path(), name);
            ASSERT_FALSE(paths.back().isEmpty());
        }
    }

    // The drums peak about 19 dB above their loudness: up to a target of -20 LUFS every
    // song can reach it; above that the -1 dBFS ceiling holds them all a little lower,
    // alike, as they are one song at three levels.
    struct Case {
        const char* what;
        bool skipSilence, levelLoudness;
        int target;
        double maxGap;     // s between the songs, at most
        double minGap;     // s, at least
        bool reachTarget;  // each song within 1 LU of the target
        bool underCeiling; // each song within 1 LU of the others, its peaks at most -1 dBFS
    };
    const Case cases[] = {
        { "both on", true, true, -22, 0.05, 0.0, true, false },
        { "both on, a quieter target", true, true, -26, 0.05, 0.0, true, false },
        { "both on, a target the peaks do not allow", true, true, -14, 0.05, 0.0, false, true },
        { "skipping only", true, false, -22, 0.05, 0.0, false, false },
        { "levelling only", false, true, -22, 100.0, 3.0, true, false },
        { "both off: the files as they are", false, false, -22, 100.0, 3.0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        QTemporaryDir outDir;
        storeAnalysisOptions(home.paths(), c.skipSilence, c.levelLoudness);
        {
            SettingsStore store(home.paths().settingsFile());
            CRegistrySettings reg(store);
            reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
            WriteTargetLoudness(reg, c.target);
        }
        const QString out = outDir.filePath("set.wav");
        const QString cue = outDir.filePath("set.cue");
        const Render r = render(writePlayList(outDir.path(), paths), out, home.paths(), {}, cue);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Each song was analysed before it played, and kept.
        AnalysisStore kept(home.paths().dataFile(analysisDatabaseFileName()));
        ASSERT_TRUE(kept.open());
        EXPECT_EQ(kept.count(), 3);

        WavData wav;
        ASSERT_TRUE(readWav(out, wav));
        const double gap = longestGap(wav);
        EXPECT_LE(gap, c.maxGap);
        EXPECT_GE(gap, c.minGap);

        // Each song alone on the air: after the mix that brought it in, before the next.
        const QList<double> starts = cueStarts(cue);
        ASSERT_EQ(starts.size(), 3);
        const double lead = c.skipSilence ? 0.0 : kHead;
        std::vector<double> levels;
        for (int i = 0; i < 3; ++i) {
            const double from = starts[i] + lead + 4.0;
            const std::optional<double> lufs = loudnessOf(wav, from, from + 5.0, outDir.filePath("piece.wav"));
            ASSERT_TRUE(lufs) << i;
            levels.push_back(*lufs);
            if (c.reachTarget) {
                EXPECT_NEAR(*lufs, c.target, 1.0) << "song " << i + 1;
            }
            if (c.underCeiling) {
                EXPECT_LT(*lufs, c.target - 1.0) << "song " << i + 1;
                const int loudest = std::max(peak(wav, 0, int(from * wav.rate), 5 * wav.rate),
                                             peak(wav, 1, int(from * wav.rate), 5 * wav.rate));
                EXPECT_LE(20.0 * std::log10(loudest / 32768.0), -1.0 + 0.1) << "song " << i + 1;
            }
        }
        if (c.underCeiling) {
            EXPECT_NEAR(levels[0], levels[1], 1.0);
            EXPECT_NEAR(levels[0], levels[2], 1.0);
        }
        if (!c.levelLoudness) {
            // The files' own levels: 12 dB between the first two.
            EXPECT_NEAR(levels[0] - levels[1], 12.0, 1.0);
        }
    }
}
