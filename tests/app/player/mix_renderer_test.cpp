#include "app/player/MixRenderer.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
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

Render render(const QString& playList, const QString& out, const AppPaths& paths, std::optional<int> seconds = {})
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* err = open_memstream(&buffer, &size);
    Render r;
    r.code = renderMix(RenderOptions { playList, out, seconds, false }, paths, err);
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
        QString playList, out, expected;
    };
    const QList<Case> cases {
        { outDir.filePath("absent.doc"), outDir.filePath("a.wav"), "cannot read the play list" },
        { notAList, outDir.filePath("b.wav"), "not a Spinhall Playlist" },
        { onlyMissing, outDir.filePath("c.wav"), "has no playable song" },
        { good, "/proc/no/such/folder/d.wav", "cannot write" },
    };
    for (const Case& c : cases) {
        const Render r = render(c.playList, c.out, home.paths());
        EXPECT_EQ(r.code, 1) << c.expected.toStdString();
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(c.out));
    }
}
