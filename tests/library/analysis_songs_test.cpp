// The analysis of whole songs, generated in the test and encoded with lame: tempo and
// first beat, the audible start and end, loudness and peak.

#include "library/AnalysisPipeline.h"

#include "support/DrumSong.h"
#include "support/SongFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Runs the whole analysis on songs of known tempo, length and level, most of them made by the test
// itself, and compares the outcome with the numbers each song was built from. A test fills in a
// description, the fixture writes it as a file into its temporary folder, and the path goes to
// analyzeSongFile, which gives either a result or an error text. GoogleTest builds a new fixture
// for each test, so file names need to differ only within one test. Tests that expect no result
// call analyzeSongFile directly, because the fixture's wrapper counts a missing result as a
// failure.
struct SongFolder : ::testing::Test {
    QTemporaryDir dir;

    // ASSERT macros return nothing and so cannot be used in a function with a return value. A
    // failed encoding is recorded here, and the empty path still goes on to the caller.
    QString make(const DrumSong& song, const QString& name)
    {
        const QString path = makeDrumSongMp3(song, dir.path(), name);
        EXPECT_FALSE(path.isEmpty()) << "lame could not encode " << name.toStdString();
        return path;
    }
    // After a failure the caller gets a default result and goes on comparing, so later mismatches
    // in the same test may only be echoes of the error text recorded here.
    AnalysisResult analyse(const QString& path)
    {
        const AnalysisOutcome outcome = analyzeSongFile(path, TempoRange {});
        EXPECT_TRUE(outcome.result) << outcome.error.toStdString();
        return outcome.result.value_or(AnalysisResult {});
    }
};

// Steady generated drums: far better than the 0.5 BPM asked of real dance music.
constexpr double kBpmTolerance = 0.1;
// Onset times and the 10 ms level blocks.
constexpr double kTimeTolerance = 0.015;

} // namespace

TEST_F(SongFolder, DrumPatternsGiveTheirTempoAndFirstBeat)
{
    struct Case {
        double bpm;
        double head;
        int rate;
        int channels;
    };
    // Rates and channel counts vary so that a time worked out with the wrong rate shows. The beat
    // at 0.6 s of the 48000 Hz song is frame 28800; read as 44100 Hz it would be at 0.653 s, far
    // outside the 15 ms allowed.
    const Case cases[] = {
        { 90.0, 0.0, 44100, 2 },  { 100.0, 1.3, 44100, 2 }, { 110.0, 0.25, 44100, 2 },
        { 120.0, 2.0, 44100, 2 }, { 128.0, 0.0, 44100, 1 }, { 140.0, 0.6, 48000, 2 },
        { 150.0, 3.1, 44100, 2 }, { 160.0, 0.05, 22050, 1 }, { 170.0, 1.0, 44100, 2 },
    };
    for (const Case& c : cases) {
        DrumSong song;
        song.bpm = c.bpm;
        song.head = c.head;
        song.music = 16.0;
        song.tail = 1.0;
        song.rate = c.rate;
        song.channels = c.channels;
        // Each case has its own tempo, which keeps the file names apart.
        const AnalysisResult r = analyse(make(song, QStringLiteral("drums%1").arg(c.bpm)));
        EXPECT_NEAR(r.bpm, c.bpm, kBpmTolerance) << c.bpm;
        EXPECT_NEAR(r.firstBeat, c.head, kTimeTolerance) << c.bpm;
        EXPECT_NEAR(r.start, c.head, kTimeTolerance) << c.bpm;
        EXPECT_NEAR(r.end, c.head + 16.0, kTimeTolerance) << c.bpm;
        // The duration counts the silent tail, which the audible end leaves out: with a head of
        // 1.3 s the music ends at 17.3 s and the file at 18.3 s.
        EXPECT_NEAR(r.duration, c.head + 17.0, 0.01) << c.bpm;
        EXPECT_EQ(r.overview.columns(), kOverviewColumns) << c.bpm;
    }
}

TEST_F(SongFolder, EveryFormatThePlayersPlayIsAnalysedAlike)
{
    // The same drums, stored losslessly and lossily in the other formats.
    DrumSong song;
    song.bpm = 126.0;
    song.head = 1.5;
    song.music = 10.0;
    song.tail = 2.0;
    song.rate = 48000;
    const std::vector<float> samples = renderDrumSong(song);
    // The samples are interleaved in pairs: frame 3, channel 1 is at index 7. The vector is held
    // by reference, so it must outlive every write that uses this function.
    const auto signal = [&samples](std::int64_t frame, int channel) { return samples[std::size_t(frame * 2 + channel)]; };
    struct Case {
        SongFormat format;
        SampleCoding coding;
    };
    const Case cases[] = {
        { SongFormat::Flac, SampleCoding::Pcm16 },
        { SongFormat::OggVorbis, SampleCoding::Lossy },
        { SongFormat::Mp4, SampleCoding::Lossy },
    };
    for (const Case& c : cases) {
        SongFileSpec spec;
        spec.format = c.format;
        spec.coding = c.coding;
        // Must equal the rate the drums were rendered at. Marked as 44100 Hz, the same samples
        // would play slower and measure about 115.8 BPM instead of 126.
        spec.rate = 48000;
        // Two samples make one frame, so 13.5 s at 48000 Hz is 648000 frames.
        spec.frames = std::int64_t(samples.size() / 2);
        const QString path = dir.filePath(QStringLiteral("drums.") + songFileExtension(spec));
        QString why;
        ASSERT_TRUE(writeSongFile(path, spec, signal, &why)) << why.toStdString();
        const std::string name = songFormatName(c.format).toStdString();
        const AnalysisResult r = analyse(path);
        EXPECT_NEAR(r.bpm, 126.0, kBpmTolerance) << name;
        EXPECT_NEAR(r.firstBeat, 1.5, kTimeTolerance) << name;
        EXPECT_NEAR(r.start, 1.5, kTimeTolerance) << name;
        EXPECT_NEAR(r.end, 11.5, kTimeTolerance) << name;
        EXPECT_NEAR(r.duration, 13.5, 0.01) << name;
        EXPECT_TRUE(r.loudness) << name;
    }
}

TEST_F(SongFolder, TheOverviewFollowsTheSongsLoudness)
{
    // A 440 Hz tone whose amplitude follows an envelope, encoded by lame: each column's
    // peak is the envelope where the column lies, its RMS the envelope over the square
    // root of two (a sine's), to within the coding's error.  Near a sudden change the
    // coder smears the sound by up to a frame (26 ms): columns there are not compared.
    struct Case {
        const char* shape;
        std::function<double(double t)> envelope; // 0..1 of full scale at t seconds
        std::vector<double> edges;                 // where the envelope jumps, s
    };
    const Case cases[] = {
        { "a ramp", [](double t) { return 0.9 * t / 10.0; }, {} },
        { "a gap of silence", [](double t) { return t >= 4.0 && t < 6.0 ? 0.0 : 0.7; }, { 4.0, 6.0 } },
        { "a single burst", [](double t) { return t >= 5.0 && t < 5.4 ? 0.8 : 0.0; }, { 5.0, 5.4 } },
    };
    constexpr double kSeconds = 10.0;
    constexpr int kRate = 44100;
    // The coder's error: lame loses up to 6 % of a loud tone's level.
    const auto tolerance = [](double expected) { return 4.0 + 0.08 * expected; };
    for (const Case& c : cases) {
        SongFileSpec spec;
        spec.format = SongFormat::Mp3;
        spec.coding = SampleCoding::Lossy;
        spec.rate = kRate;
        spec.frames = std::int64_t(kSeconds * kRate);
        const auto envelope = c.envelope;
        // The channel number is ignored, so every channel carries the same tone.
        const auto signal = [envelope](std::int64_t frame, int) {
            const double t = double(frame) / kRate;
            return float(envelope(t) * std::sin(2.0 * M_PI * 440.0 * t));
        };
        const QString path = dir.filePath(QString::fromLatin1(c.shape).replace(QLatin1Char(' '), QLatin1Char('_')) + ".mp3");
        QString why;
        ASSERT_TRUE(writeSongFile(path, spec, signal, &why)) << why.toStdString();
        const AnalysisResult r = analyse(path);
        // The column times below are worked out from the nominal length, so a file of another
        // length would shift every comparison.
        ASSERT_NEAR(r.duration, kSeconds, 0.01) << c.shape;
        const WaveformOverview& o = r.overview;
        ASSERT_EQ(o.columns(), kOverviewColumns) << c.shape;
        // The loop reads both arrays with one index, which needs them to be equally long.
        ASSERT_EQ(o.rms.size(), o.peak.size()) << c.shape;
        int compared = 0;
        for (int i = 0; i < o.columns(); ++i) {
            const double from = kSeconds * i / o.columns(), to = kSeconds * (i + 1) / o.columns();
            // Leaves out a column that overlaps the 50 ms on either side of a jump: for the jump
            // at 4.0 s, whatever touches 3.95 to 4.05 s.
            const bool nearEdge = std::any_of(c.edges.begin(), c.edges.end(),
                                              [&](double e) { return from < e + 0.05 && to > e - 0.05; });
            if (nearEdge)
                continue;
            // The middle of the column stands for all of it. On the ramp at 5 s the level is 0.45,
            // which gives a peak of 114.75 and an RMS of about 81.1.
            const double level = envelope((from + to) / 2.0);
            const double peak = level * 255.0, rms = peak / std::sqrt(2.0);
            EXPECT_NEAR(o.peak[size_t(i)], peak, tolerance(peak)) << c.shape << " column " << i;
            EXPECT_NEAR(o.rms[size_t(i)], rms, tolerance(rms)) << c.shape << " column " << i;
            ++compared;
        }
        // Keeps the test from passing with hardly anything compared. Two jumps cost about 0.1 s
        // each of the 10 s, roughly 2 % of the columns.
        EXPECT_GT(compared, o.columns() * 9 / 10) << c.shape;
    }
}

TEST_F(SongFolder, SilentHeadsAndTailsAreFoundAndClicksInThemIgnored)
{
    struct Case {
        double head, tail;
        std::optional<double> click;
    };
    const Case cases[] = {
        { 0.0, 12.0, {} },
        { 0.5, 0.5, {} },
        { 7.5, 3.0, {} },
        { 4.0, 0.0, 1.0 },  // a click in the silent head
        { 0.0, 6.0, 14.5 }, // and in the tail
    };
    for (const Case& c : cases) {
        DrumSong song;
        song.bpm = 124.0;
        song.head = c.head;
        song.music = 8.0;
        song.tail = c.tail;
        song.clickAt = c.click;
        const AnalysisResult r = analyse(make(song, QStringLiteral("span%1-%2").arg(c.head).arg(c.tail)));
        EXPECT_NEAR(r.start, c.head, kTimeTolerance) << c.head << " " << c.tail;
        EXPECT_NEAR(r.end, c.head + 8.0, kTimeTolerance) << c.head << " " << c.tail;
        EXPECT_NEAR(r.firstBeat, c.head, kTimeTolerance) << c.head << " " << c.tail;
        EXPECT_NEAR(r.bpm, 124.0, kBpmTolerance) << c.head << " " << c.tail;
        // The overview is quiet where the song is.
        const size_t silentPoint = size_t(kOverviewColumns * (c.head + 8.0 + c.tail / 2) / (c.head + 8.0 + c.tail));
        if (c.tail > 0.0 && !c.click) {
            EXPECT_EQ(r.overview.peak.at(silentPoint), 0) << c.tail;
        }
    }
}

TEST_F(SongFolder, TheSameSong12DecibelsQuieterMeasures12LoudnessUnitsLess)
{
    // Neither version clips: the levels differ by exactly the gain.
    DrumSong song;
    song.bpm = 132.0;
    song.music = 12.0;
    song.gainDb = -4.0;
    const AnalysisResult loud = analyse(make(song, QStringLiteral("loud")));
    song.gainDb = -16.0;
    const AnalysisResult quiet = analyse(make(song, QStringLiteral("quiet")));
    // The values below are read out of optionals, so all four must be there first.
    ASSERT_TRUE(loud.loudness && quiet.loudness && loud.peak && quiet.peak);
    EXPECT_NEAR(*loud.loudness - *quiet.loudness, 12.0, 0.2);
    EXPECT_NEAR(*loud.peak - *quiet.peak, 12.0, 0.3);
    EXPECT_LT(*loud.peak, -0.1);
    EXPECT_GT(*loud.loudness, -25.0);
    EXPECT_LT(*loud.loudness, -10.0);
    // The rest does not depend on the level.
    EXPECT_NEAR(loud.bpm, quiet.bpm, 0.01);
    EXPECT_NEAR(loud.firstBeat, quiet.firstBeat, 0.005);
    // Lets the two versions differ by one 10 ms level block, but not by two.
    EXPECT_NEAR(loud.start, quiet.start, 0.011);
    EXPECT_NEAR(loud.end, quiet.end, 0.011);
}

TEST_F(SongFolder, SilenceAndSoundWithoutABeat)
{
    // All silence: no span, no tempo, no loudness.
    DrumSong silent;
    silent.music = 0.0;
    silent.tail = 5.0;
    const AnalysisResult s = analyse(make(silent, QStringLiteral("silence")));
    EXPECT_TRUE(s.silent());
    // A missing tempo is the number 0, while a missing loudness is an empty optional.
    EXPECT_EQ(s.bpm, 0.0);
    EXPECT_FALSE(s.loudness);
    EXPECT_NEAR(s.duration, 5.0, 0.01);

    // A held tone: audible, measurable, without a beat.
    const AnalysisOutcome tone = analyzeSongFile(QStringLiteral(SPINHALL_FIXTURES_DIR "/tone_60s_stereo_44k_vbr.mp3"),
                                                 TempoRange {});
    ASSERT_TRUE(tone.result);
    EXPECT_EQ(tone.result->bpm, 0.0);
    EXPECT_NEAR(tone.result->start, 0.0, 0.011);
    EXPECT_NEAR(tone.result->end, 60.0, 0.011);
    ASSERT_TRUE(tone.result->peak);
    // The expected peak is 0.4 of full scale, about -7.96 dB.
    EXPECT_NEAR(*tone.result->peak, 20.0 * std::log10(0.4), 0.3);
}

TEST_F(SongFolder, FilesThatCannotBeAnalysedSayWhy)
{
    const QString text = dir.filePath(QStringLiteral("notes.mp3"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    f.close();
    const QString empty = dir.filePath(QStringLiteral("empty.mp3"));
    // Opening for writing creates the file, and the temporary object closes it at once with
    // nothing written.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString flac = dir.filePath(QStringLiteral("notes.flac"));
    // Copied after the close above, so all 5000 bytes are there. The same bytes under another
    // extension are expected to give the other format's error.
    QFile::copy(text, flac);

    struct Case {
        QString path;
        QString error;
        bool fileAtFault;
    };
    // The last value separates files whose content is unusable from paths where there is no song
    // file to read.
    const Case cases[] = {
        { text, QStringLiteral("not an MP3 file"), true },
        { empty, QStringLiteral("the file is empty"), true },
        { dir.filePath(QStringLiteral("gone.mp3")), QStringLiteral("not found"), false },
        { dir.path(), QStringLiteral("it is a folder, not a song file"), false },
        { flac, QStringLiteral("not a FLAC file"), true },
    };
    for (const Case& c : cases) {
        const AnalysisOutcome o = analyzeSongFile(c.path, TempoRange {});
        EXPECT_FALSE(o.result) << c.path.toStdString();
        EXPECT_EQ(o.error, c.error) << c.path.toStdString();
        EXPECT_EQ(o.fileAtFault, c.fileAtFault) << c.path.toStdString();
    }
}

TEST_F(SongFolder, AnAnalysisAskedToStopStopsAndSaysSo)
{
    DrumSong song;
    song.music = 10.0;
    const QString path = make(song, QStringLiteral("stopped"));
    int pieces = 0;
    // The callback answers true four times and false on the fifth call. The count of exactly 5
    // below shows both that the song gave enough pieces to get there and that nothing asked again
    // after the refusal.
    const AnalysisOutcome o = analyzeSongFile(path, TempoRange {}, openSongFrames, [&pieces] { return ++pieces < 5; });
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, analysisStoppedText());
    EXPECT_FALSE(o.fileAtFault);
    EXPECT_EQ(pieces, 5);
}
