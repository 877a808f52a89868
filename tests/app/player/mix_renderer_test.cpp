#include "app/player/MixRenderer.h"
#include "support/TestHome.h"
#include "support/WavReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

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
