// The recording and streaming encoders, each decoded again by a real decoder: the audio
// comes back in order, and a file cut off anywhere (a kill in the middle of a write)
// still plays up to about where it was cut.

#include "EncodedAudio.h"
#include "WavCardRig.h"

#include "audio/PcmEncoder.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr PcmFormat kStereo = kCardFormat;

bool decodeWav(const QByteArray& bytes, WavData& out)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return readWav(file.fileName(), out);
}

struct Format {
    const char* name;
    std::function<std::unique_ptr<PcmEncoder>(QIODevice&)> make;
    std::function<bool(const QByteArray&, WavData&)> decode;
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> all {
        { "WAV", [](QIODevice& out) { return makeWavEncoder(out, kStereo); }, decodeWav },
        { "FLAC", [](QIODevice& out) { return makeFlacEncoder(out, kStereo); }, encoded::decodeFlac },
        { "MP3", [](QIODevice& out) { return makeMp3Encoder(out, kStereo, 192); }, encoded::decodeMp3 },
        { "Ogg Vorbis", [](QIODevice& out) { return makeOggVorbisEncoder(out, kStereo, 128); },
          [](const QByteArray& bytes, WavData& out) { return encoded::decodeOggVorbis(bytes, out); } },
    };
    return all;
}

// An encoder of a format writing into memory.
struct Encoding {
    explicit Encoding(const Format& format)
    {
        out.open(QIODevice::ReadWrite);
        encoder = format.make(out);
    }
    QBuffer out;
    std::unique_ptr<PcmEncoder> encoder;
};

// A set of tones one after another, each secondsEach long, as the card would play it.
std::vector<std::int16_t> toneSet(const std::vector<double>& tones, double secondsEach)
{
    std::vector<std::int16_t> out;
    const auto frames = PcmFrames(secondsEach * kStereo.rate);
    for (double hz : tones) {
        const QByteArray pcm = sinePcm(kStereo, hz, 0.5, frames);
        const auto* s = reinterpret_cast<const std::int16_t*>(pcm.constData());
        out.insert(out.end(), s, s + pcm.size() / 2);
    }
    return out;
}

// Feeds samples to the encoder in pieces of a card period or so.
void feed(PcmEncoder& encoder, const std::vector<std::int16_t>& samples, PcmFrames piece)
{
    const auto total = PcmFrames(samples.size() / 2);
    for (PcmFrames at = 0; at < total; at += piece)
        EXPECT_TRUE(encoder.encode(samples.data() + std::size_t(at) * 2, std::min(piece, total - at)));
}

} // namespace

TEST(PcmEncoders, EachFormatGivesTheTonesBackInOrder)
{
    const std::vector<double> tones { 440, 660, 990 };
    const std::vector<std::int16_t> set = toneSet(tones, 0.5);
    for (const Format& format : formats()) {
        SCOPED_TRACE(format.name);
        Encoding encoding(format);
        ASSERT_TRUE(encoding.encoder);
        feed(*encoding.encoder, set, 1000);
        ASSERT_TRUE(encoding.encoder->finish());

        WavData wav;
        ASSERT_TRUE(format.decode(encoding.out.data(), wav));
        EXPECT_EQ(wav.rate, int(kStereo.rate));
        EXPECT_EQ(wav.channels, 2);
        // MP3 adds the encoder's delay and pads its last frame.
        EXPECT_NEAR(wav.frames() / double(wav.rate), 1.5, 0.08);
        for (std::size_t i = 0; i < tones.size(); ++i) {
            EXPECT_NEAR(firstHeard(wav, 0, tones[i], 8000), 0.5 * double(i), 0.1) << tones[i] << " Hz";
            EXPECT_NEAR(firstHeard(wav, 1, tones[i], 8000), 0.5 * double(i), 0.1) << tones[i] << " Hz";
        }
    }
}

TEST(PcmEncoders, AFileCutOffAnywherePlaysUpToAboutTheCut)
{
    // Never finished: what a kill leaves, between two writes or in the middle of one.
    const std::vector<std::int16_t> set = toneSet({ 550 }, 4.0);
    const PcmFrames piece = 2205;
    const auto pieces = int(set.size() / 2 / piece);
    for (const Format& format : formats()) {
        SCOPED_TRACE(format.name);
        Encoding encoding(format);
        ASSERT_TRUE(encoding.encoder);
        // The file after each piece.
        std::vector<QByteArray> states;
        for (int i = 0; i < pieces; ++i) {
            ASSERT_TRUE(encoding.encoder->encode(set.data() + std::size_t(i) * piece * 2, piece));
            states.push_back(encoding.out.data());
        }
        for (int k : { 25, 47, 66, pieces - 2 }) {
            const QByteArray& between = states[std::size_t(k)];
            const QByteArray& next = states[std::size_t(k) + 1];
            // The next write had put half its bytes on the disk.
            const QByteArray during = between + next.mid(between.size(), (next.size() - between.size()) / 2);
            const double in = (k + 1) * double(piece) / kStereo.rate;
            for (const QByteArray& file : { between, during }) {
                WavData wav;
                ASSERT_TRUE(format.decode(file, wav)) << "after piece " << k;
                const double played = wav.frames() / double(kStereo.rate);
                EXPECT_GE(played, in - 1.05) << "after piece " << k;
                EXPECT_LE(played, in + 0.15) << "after piece " << k;
                // What plays is the tone, not noise from half a frame.
                const int last = std::max(0, wav.frames() - int(kStereo.rate) / 5);
                EXPECT_GT(toneAmplitude(wav, 0, last, std::min(wav.frames(), int(kStereo.rate) / 5), 550), 12000)
                    << "after piece " << k;
            }
        }
    }
}

TEST(PcmEncoders, OggVorbisStartsALinkWithTheTitleOfEachTrack)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    auto encoder = makeOggVorbisEncoder(out, kStereo, 96, QStringLiteral("First Light"), QStringLiteral("Ann Arbor"));
    ASSERT_TRUE(encoder);
    const std::vector<std::int16_t> a = toneSet({ 440 }, 1.0), b = toneSet({ 880 }, 1.0);
    feed(*encoder, a, 4410);
    ASSERT_TRUE(encoder->startTrack(QStringLiteral("Second Wind"), QString()));
    feed(*encoder, b, 4410);
    ASSERT_TRUE(encoder->finish());

    WavData wav;
    std::vector<encoded::OggLink> links;
    ASSERT_TRUE(encoded::decodeOggVorbis(out.data(), wav, &links));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].title, "First Light");
    EXPECT_EQ(links[0].artist, "Ann Arbor");
    EXPECT_EQ(links[1].title, "Second Wind");
    EXPECT_EQ(links[1].artist, "");
    // Each link holds its own song.
    EXPECT_NEAR(links[1].firstFrame, int(kStereo.rate), 1024);
    EXPECT_NEAR(firstHeard(wav, 0, 880, 8000), 1.0, 0.1);
}

TEST(PcmEncoders, UnusableSettingsGiveNoEncoder)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    const PcmFormat odd { 7000, 16, 2 };
    EXPECT_FALSE(makeOggVorbisEncoder(out, kStereo, 3));
    EXPECT_FALSE(makeMp3Encoder(out, PcmFormat { 44100, 16, 1 }, 128));
    // LAME resamples a rate MP3 does not have; Vorbis and FLAC take any rate.
    EXPECT_TRUE(makeMp3Encoder(out, odd, 64));
    EXPECT_TRUE(makeFlacEncoder(out, odd));
}
