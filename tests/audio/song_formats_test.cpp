// Every format's decoder: a known signal written with the encoders' own libraries, read
// back through the one interface the channels and the analysis use.

#include "audio/AudioSource.h"
#include "audio/BandEqualizer.h"
#include "audio/SongAnalyzer.h"
#include "audio/SongDecoder.h"
#include "audio/SourceDecoder.h"
#include "platform/Messages.h"
#include "support/SongFiles.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Writes short synthetic songs in every row of the format table, opens them again through
// openAudioSource and openSongDecoder, and compares length, pitch, level and position with the
// signal that went in. makeSong turns a row into a file in the test's home folder, readAll gathers
// the decoded frames, and frequencyOf and toneLevel measure them, so lossy formats are judged by
// what is heard and not sample by sample. The first two tests walk the whole table; the other
// three make their own files for the stereo mix, the error messages and the equalizer.
struct FormatCase {
    const char* label;
    // The last field, the frame count, stays 0 in the table; makeSong fills it in, because each
    // test wants its own length.
    SongFileSpec spec;
    // Decides how strict the tests are: a lossless row must give the exact length and the exact
    // sample at a cue, a lossy one may be off by up to a millisecond.
    bool lossless;
};

// One row per format, with the rates, channel counts and sample codings spread over them.
const std::vector<FormatCase>& formatCases()
{
    // Built once on first use and kept for the whole run, so the reference handed out stays valid.
    static const std::vector<FormatCase> cases {
        { "wav16", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 0 }, true },
        { "wav24mono8k", { SongFormat::Wav, SampleCoding::Pcm24, 8000, 1, 0 }, true },
        { "wavfloat192k", { SongFormat::Wav, SampleCoding::Float, 192000, 2, 0 }, true },
        { "aiff32", { SongFormat::Aiff, SampleCoding::Pcm32, 48000, 2, 0 }, true },
        { "flac16", { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 0 }, true },
        { "flac24mono96k", { SongFormat::Flac, SampleCoding::Pcm24, 96000, 1, 0 }, true },
        { "vorbis", { SongFormat::OggVorbis, SampleCoding::Lossy, 44100, 2, 0 }, false },
        { "opus", { SongFormat::Opus, SampleCoding::Lossy, 48000, 2, 0 }, false },
        { "aac", { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 0 }, false },
        { "alac", { SongFormat::Mp4, SampleCoding::Alac, 48000, 1, 0 }, true },
        { "mp3", { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 0 }, false },
    };
    return cases;
}

// Names the file after the row's label, so the rows of one test never overwrite each other in the
// same home folder.
QString makeSong(const TestHome& home, const FormatCase& c, std::int64_t frames, const SignalFn& signal)
{
    SongFileSpec spec = c.spec;
    spec.frames = frames;
    const QString path = home.file(QString::fromLatin1(c.label) + QLatin1Char('.') + songFileExtension(spec));
    QString why;
    // EXPECT and not ASSERT, since ASSERT can only return from a void function. After a failed
    // write the path is still returned, and the caller's ASSERT on the opened source ends the
    // test.
    EXPECT_TRUE(writeSongFile(path, spec, signal, &why)) << why.toStdString();
    return path;
}

// Reads to the end in blocks and returns interleaved samples, so the result's size is frames times
// channels.
std::vector<float> readAll(AudioSource& source)
{
    std::vector<float> all;
    // read counts in frames, so a block of 1000 frames needs 1000 samples for each channel.
    std::vector<float> block(1000 * source.info().channels);
    // A return of 0 ends the song. A short block adds just its n frames, which keeps leftovers of
    // the block before it out of the result.
    while (const std::int64_t n = source.read(block.data(), 1000))
        all.insert(all.end(), block.begin(), block.begin() + n * source.info().channels);
    return all;
}

// Frequency of channel c from its rising zero crossings over the middle of the song.
double frequencyOf(const std::vector<float>& frames, int channels, int c, double rate)
{
    const std::size_t n = frames.size() / std::size_t(channels);
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    // Only the middle half is scanned, which keeps a lossy codec's unsettled start and end out of
    // the measurement.
    for (std::size_t i = n / 4; i + 1 < 3 * n / 4; ++i) {
        // Negative to zero-or-above counts as one crossing, so a sample of exactly 0 is not
        // counted twice.
        if (frames[i * channels + c] < 0 && frames[(i + 1) * channels + c] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    // N crossings enclose N - 1 periods. At 44100 Hz, 751 crossings spread over 33075 frames give
    // 750 * 44100 / 33075 = 1000 Hz. With fewer than two there is no period to measure, and 0 is
    // returned without dividing by zero.
    return crossings > 1 ? (crossings - 1) * rate / double(last - first) : 0;
}

// Amplitude of the component at hz in channel c (one DFT bin over the middle half).
double toneLevel(const std::vector<float>& frames, int channels, int c, double hz, double rate)
{
    const std::size_t n = frames.size() / std::size_t(channels);
    double re = 0;
    double im = 0;
    std::size_t count = 0;
    // Correlates the channel with a cosine and a sine at hz. Other tones average out over the many
    // periods, and using both parts makes the result independent of the phase, so a codec's small
    // delay does not matter.
    for (std::size_t i = n / 4; i < 3 * n / 4; ++i, ++count) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / rate;
        re += frames[i * channels + c] * std::cos(phase);
        im += frames[i * channels + c] * std::sin(phase);
    }
    // A sine of amplitude A sums to about A * count / 2 against its own frequency, so the factor 2
    // / count gives A back: a 0.5 tone measures 0.5.
    return 2 * std::hypot(re, im) / double(count);
}

// A rising tone: no two stretches of a millisecond look alike, so an offset shows.
SignalFn chirp(double rate)
{
    // rate is captured by value because the returned function is called after chirp has ended.
    return [rate](std::int64_t i, int channel) {
        const double t = double(i) / rate;
        // The phase 300t + 150t² has the slope 300 + 300t, so the pitch climbs from 300 Hz to 1200
        // Hz over three seconds. The second channel is quieter, so swapped channels do not match
        // either.
        return float((channel == 0 ? 0.5 : 0.4) * std::sin(2 * std::numbers::pi * (300 * t + 150 * t * t)));
    };
}

} // namespace

TEST(SongFormats, EachDecodesAKnownToneAtItsPitchAndTrueLength)
{
    TestHome home;
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.label);
        const double rate = c.spec.rate;
        // The extra 123 frames keep the length off round numbers: 66273 frames at 44100 Hz fill
        // neither a whole number of 1152-frame MP3 frames nor of 1024-frame AAC ones, so a decoder
        // that reports padding as song is caught.
        const std::int64_t frames = std::int64_t(rate * 1.5) + 123;
        const QString path = makeSong(home, c, frames, sineSignal(1000, rate));

        const auto source = openAudioSource(path);
        ASSERT_TRUE(source);
        const AudioSource::Info& info = source->info();
        EXPECT_EQ(info.rate, c.spec.rate);
        EXPECT_EQ(info.channels, c.spec.channels);
        // Lossless files know their length to the frame; lossy ones to their encoder's
        // delay and padding, which their headers carry (MP3 to lame's Info tag).
        const std::int64_t slack = c.lossless ? 0 : std::int64_t(rate / 1000);
        EXPECT_NEAR(double(info.lengthFrames), double(frames), double(slack));
        // The analysis opens the file by itself; its milliseconds must agree with those of the
        // source.
        EXPECT_EQ(analyzeSongLength(path), info.lengthMs());

        const std::vector<float> all = readAll(*source);
        // What can be read must equal the announced length exactly, for lossy formats too: the
        // slack above covers only the difference from the written length.
        EXPECT_EQ(std::int64_t(all.size()) / info.channels, info.lengthFrames);
        for (int ch = 0; ch < info.channels; ++ch) {
            EXPECT_NEAR(frequencyOf(all, info.channels, ch, rate), 1000, 5);
            EXPECT_NEAR(toneLevel(all, info.channels, ch, 1000, rate), 0.5, 0.03);
        }
    }
}

TEST(SongFormats, ACuePointLandsOnItsSampleInEveryFormat)
{
    TestHome home;
    ScriptedMessages messages;
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.label);
        const double rate = c.spec.rate;
        const QString path = makeSong(home, c, std::int64_t(rate * 3), chirp(rate));
        // The reference is the whole song read from its start without any seek; each cue is then
        // compared with it.
        const auto source = openAudioSource(path);
        ASSERT_TRUE(source);
        const std::vector<float> reference = readAll(*source);
        const int channels = source->info().channels;

        const std::unique_ptr<SongDecoder> decoder = openSongDecoder(path, messages);
        ASSERT_TRUE(decoder->IsOpen());
        // The cues jump forward, back, to the very start and close to the end, then repeat the
        // first one, so a position that depends on where the decoder stood before shows up.
        for (const std::uint32_t cueMs : { 1234u, 250u, 0u, 2601u, 1234u }) {
            SCOPED_TRACE(cueMs);
            // Seek may stop ahead of the cue and returns how many bytes of output come before it;
            // the test reads those too and steps over them.
            const PcmBytes skip = decoder->Seek(cueMs);
            // Rounds down to a whole frame: 1234 ms at 44100 Hz is 54419.4, so frame 54419.
            const std::int64_t cueFrame = std::int64_t(cueMs) * std::int64_t(rate) / 1000;
            const int window = int(rate / 100); // 10 ms compared
            // Room for the skipped bytes plus the window, halved from bytes to 16-bit samples. For
            // 44100 Hz stereo the window is 441 frames of 4 bytes, or 882 samples.
            std::vector<std::int16_t> pcm((skip + PcmBytes(window) * decoder->GetFormat()->blockAlign()) / 2);
            decoder->ReadBytes(pcm.data(), PcmBytes(pcm.size() * 2));
            const std::int16_t* heard = pcm.data() + skip / 2;

            // The offset, within 2 ms either way, at which the decoded audio best matches
            // the song read from its start.
            const int reach = int(rate / 500);
            int best = 0;
            double bestError = 1e30;
            // Sums the absolute differences over all channels for each shift; at 44100 Hz that
            // tries 88 frames either way. The rising pitch leaves one clear minimum, where a
            // steady tone would match again after every period.
            for (int offset = -reach; offset <= reach; ++offset) {
                double error = 0;
                for (int i = 0; i < window * channels; ++i) {
                    const std::int64_t at = (cueFrame + offset) * channels + i;
                    // Positions before the start or past the end count as silence, which the cue
                    // at 0 needs for its negative shifts.
                    const double expected = at >= 0 && at < std::int64_t(reference.size()) ? reference[std::size_t(at)] : 0.0;
                    error += std::abs(heard[i] / 32768.0 - expected);
                }
                if (error < bestError) {
                    bestError = error;
                    best = offset;
                }
            }
            EXPECT_LE(std::abs(best), int(rate / 1000)) << "the cue point is off by " << best << " frames";
            if (c.lossless && c.spec.format != SongFormat::Mp3) {
                // The first sample heard is the song's own sample at the cue, exactly.
                EXPECT_EQ(best, 0);
                // Checked against the formula and not the reference, so an error shared by both
                // reading paths would still show. One step of tolerance allows for rounding to 16
                // bits.
                EXPECT_NEAR(heard[0], std::lrint(chirp(rate)(cueFrame, 0) * 32768.0), 1);
            }
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(SongFormats, MoreThanTwoChannelsAreMixedDownToStereoByTheirPlaces)
{
    // Each channel carries its own frequency, so the level of a tone in the mix tells where its
    // channel went.
    TestHome home;
    // 5.1 in WAVE's order: left, right, centre, low frequencies, left and right surround.
    const double tones[6] = { 300, 700, 1100, 60, 1700, 2300 };
    // Six tones of 0.15 add up to at most 0.9, so even a plain sum of all channels stays below
    // full scale.
    const auto six = [&](std::int64_t i, int c) { return float(0.15 * std::sin(2 * std::numbers::pi * tones[c] * i / 44100.0)); };
    const QString wav = home.file(QStringLiteral("surround.wav"));
    ASSERT_TRUE(writeSongFile(wav, { SongFormat::Wav, SampleCoding::Pcm16, 44100, 6, 44100 }, six));
    const auto source = openAudioSource(wav);
    ASSERT_TRUE(source);
    // channels describes what read delivers, after the mix; fileChannels keeps the count in the
    // file.
    EXPECT_EQ(source->info().channels, 2);
    EXPECT_EQ(source->info().fileChannels, 6);
    const std::vector<float> all = readAll(*source);
    const auto level = [&](int side, double hz) { return toneLevel(all, 2, side, hz, 44100); };
    EXPECT_GT(level(0, 300), 0.05);
    EXPECT_LT(level(0, 700), 0.002);
    EXPECT_GT(level(1, 700), 0.05);
    EXPECT_LT(level(1, 300), 0.002);
    EXPECT_NEAR(level(0, 1100), level(1, 1100), 0.002); // the centre in both
    EXPECT_LT(level(0, 60) + level(1, 60), 0.004);      // no low-frequency channel
    EXPECT_GT(level(0, 1700), 0.03);
    EXPECT_LT(level(1, 1700), 0.002);
    EXPECT_GT(level(1, 2300), 0.03);

    // Vorbis puts the centre second: left, centre, right.
    const QString ogg = home.file(QStringLiteral("three.ogg"));
    // The same table puts 300 Hz left, 700 Hz in the centre and 1100 Hz right. If the WAVE order
    // were applied here, 1100 Hz would come out on both sides and 700 Hz on the right alone, and
    // the checks below would fail.
    const auto three = [&](std::int64_t i, int c) { return float(0.3 * std::sin(2 * std::numbers::pi * tones[c] * i / 44100.0)); };
    ASSERT_TRUE(writeSongFile(ogg, { SongFormat::OggVorbis, SampleCoding::Lossy, 44100, 3, 44100 }, three));
    const auto vorbis = openAudioSource(ogg);
    ASSERT_TRUE(vorbis);
    const std::vector<float> v = readAll(*vorbis);
    EXPECT_NEAR(toneLevel(v, 2, 0, 700, 44100), toneLevel(v, 2, 1, 700, 44100), 0.01);
    EXPECT_LT(toneLevel(v, 2, 1, 300, 44100), 0.01);
    EXPECT_LT(toneLevel(v, 2, 0, 1100, 44100), 0.01);
}

TEST(SongFormats, AFileThatCannotBeDecodedGetsTheMessageOfItsFormat)
{
    TestHome home;
    ScriptedMessages messages;
    QString flac;
    {
        const QString real = home.file(QStringLiteral("real.flac"));
        ASSERT_TRUE(writeSongFile(real, { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 4410 }, sineSignal(440, 44100)));
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Real FLAC data, kept as text and turned back into bytes for the case that hides it
        // behind a .wav name.
        flac = QString::fromLatin1(f.readAll().toBase64());
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const QByteArray junk = QByteArray(3000, '\x5a');
    // The extension picks the message, in either case of letters, and valid data of another format
    // does not change that. The cut MP4 header passes its length because it starts with zero
    // bytes, and its literal is split after \x20 because the f of ftyp would otherwise be read as
    // another hex digit.
    const std::vector<Case> cases {
        { "noise.flac", junk, " is not a FLAC file." },
        { "noise.WAV", junk, " is not a WAV file." },
        { "noise.aiff", junk, " is not an AIFF file." },
        { "noise.ogg", junk, " is not an Ogg Vorbis file." },
        { "noise.opus", junk, " is not an Opus file." },
        { "noise.m4a", junk, " is not an MP4 audio file." },
        { "flac-named.wav", QByteArray::fromBase64(flac.toLatin1()), " is not a WAV file." },
        { "cut.m4a", QByteArray("\0\0\0\x20" "ftypM4A ", 12), " is not an MP4 audio file." },
        { "empty.flac", QByteArray(), " is empty." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.file(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out buffered bytes before the file is opened again for reading.
        f.close();
        QString why;
        EXPECT_FALSE(openAudioSource(path, &why));
        EXPECT_EQ(why, path + QString::fromLatin1(c.says));
        EXPECT_EQ(unplayableSongMessage(path), why);
        EXPECT_FALSE(analyzeSongLength(path));
        // A failed open still yields a decoder object, only one that is not open, so callers can
        // ask IsOpen without a null check.
        EXPECT_FALSE(openSongDecoder(path, messages)->IsOpen());
    }
    // All these failures are reported through return values; none of them may put up a message
    // box.
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(SongFormats, TheEqualizerShapesOtherFormatsByTheSameBands)
{
    TestHome home;
    ScriptedMessages messages;
    const double rate = 44100;
    const double band = rate / 64; // 689 Hz
    // Half a band up from the lower edge is the middle of the band, about 2412 Hz here and 14126
    // Hz for band 20, so neighbouring bands have little influence on the level.
    const double inBand3 = 3.5 * band;
    const double inBand20 = 20.5 * band;
    const auto twoTones = [&](std::int64_t i, int) {
        return float(0.1 * std::sin(2 * std::numbers::pi * inBand3 * i / rate) + 0.1 * std::sin(2 * std::numbers::pi * inBand20 * i / rate));
    };
    const QString path = home.file(QStringLiteral("eq.flac"));
    ASSERT_TRUE(writeSongFile(path, { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 44100 }, twoTones));

    // Decodes the first second with a fresh decoder, so no filter state carries over from one
    // setting to the next. The equalizer is set before the seek and so applies from the first
    // sample.
    const auto levels = [&](const EqualizerRecord& record) {
        const auto decoder = openSongDecoder(path, messages);
        decoder->SetEqualizer(record);
        decoder->Seek(0);
        std::vector<std::int16_t> pcm(44100 * 2);
        decoder->ReadBytes(pcm.data(), PcmBytes(pcm.size() * 2));
        // At the true level: a boost is decoded with headroom, made up by the player.
        std::vector<float> f;
        for (std::int16_t s : pcm)
            f.push_back(s * decoder->Headroom());
        return std::pair { toneLevel(f, 2, 0, inBand3, rate), toneLevel(f, 2, 0, inBand20, rate) };
    };
    const auto flat = levels(EqualizerRecord {});
    EqualizerRecord boost {};
    // The record holds the left channel's bands first and the right channel's from kEqualizerBands
    // on.
    boost[3] = 50;                     // +12 dB, left
    boost[kEqualizerBands + 3] = 50;   // and right
    const auto shaped = levels(boost);
    // The ratio to the flat run cancels the 16-bit scale of the samples. +12 dB is a factor of
    // about 3.98, and the tolerance accepts roughly 3.35 to 4.73.
    const double gainDb = 20 * std::log10(shaped.first / flat.first);
    EXPECT_NEAR(gainDb, 12, 1.5);
    // The far band must stay where it was, which shows that the boost touches its own band and not
    // the whole signal.
    EXPECT_NEAR(20 * std::log10(shaped.second / flat.second), 0, 1.0);
}
