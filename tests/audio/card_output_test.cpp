// What a card plays: buffers mixed on a wav card under virtual time, read back from the
// card's file and measured.

#include "WavCardRig.h"

#include "audio/CardMixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr PcmFrames kSecondFrames = 44100;

// A stream buffer of one second fed a looping source, playing at once.
struct PlayingStream {
    CStreamBuffer buffer;
    StreamFeeder feeder;
    PlayingStream(WavCardRig& rig, const PcmFormat& f, const QByteArray& source)
        : buffer(rig.device, f, f.bytesPerSecond())
        , feeder(rig.clock, buffer, source)
    {
        buffer.Play();
    }
};

QByteArray tone(double hz, double level, const PcmFormat& f = kCardFormat)
{
    return sinePcm(f, hz, level, f.rate); // one second: whole periods for whole hz
}

} // namespace

TEST(CardOutput, PlaysExactlyTheCardRateOfFramesWithAValidHeaderAtEveryPoint)
{
    WavCardRig rig;
    for (int second = 1; second <= 3; ++second) {
        rig.clock.advance(1000);
        const WavData wav = rig.output();
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.frames(), second * 44100);
    }
    rig.clock.advance(5); // a part second: 220.5 frames, rounded down
    EXPECT_EQ(rig.output().frames(), 3 * 44100 + 220);
}

TEST(CardOutput, TheFileIsAValidWaveWhileItGrowsAndLagsByLessThanASecond)
{
    // Read as another program would, without asking the card to write out first.
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AudioSystem audio(QStringLiteral("wav:") + dir.path(), clock, messages);
    auto device = std::make_unique<CSoundDevice>(audio, QString(), QStringLiteral("Main"));
    const QString path = dir.filePath("Primary Sound Driver.wav");
    const auto played = [&] { return int(clock.nowMs() * 441 / 10); };
    int lastFrames = 0;
    for (int step = 0; step < 120; ++step) {
        clock.advance(3 + step % 61);
        WavData wav;
        QString error;
        ASSERT_TRUE(readWav(path, wav, &error)) << clock.nowMs() << ": " << error.toStdString();
        ASSERT_LE(wav.frames(), played());
        ASSERT_LT(played() - wav.frames(), 44100) << clock.nowMs();
        ASSERT_GE(wav.frames(), lastFrames);
        lastFrames = wav.frames();
    }
    // The card pulls every 5 ms; on a pull, it closes with its last device, writing the
    // rest and the exact sizes.
    clock.advance(5 - clock.nowMs() % 5);
    device.reset();
    WavData wav;
    ASSERT_TRUE(readWav(path, wav));
    EXPECT_EQ(wav.frames(), played());
}

TEST(CardOutput, ABufferAtTheCardRateAndFullVolumePassesBitExact)
{
    WavCardRig rig;
    // Pseudo-random samples: any change on the way shows.
    QByteArray pcm(4 * 10000, Qt::Uninitialized);
    std::uint32_t seed = 12345;
    for (char& b : pcm) {
        seed = seed * 1664525u + 1013904223u;
        b = char(seed >> 24);
    }
    CSoundBuffer buffer(rig.messages);
    ASSERT_TRUE(buffer.Create(rig.device, kCardFormat, false, PcmBytes(pcm.size())));
    loadBuffer(buffer, pcm);
    rig.clock.advance(100);
    buffer.Play();
    rig.clock.advance(400);
    const WavData wav = rig.output();
    ASSERT_EQ(wav.frames(), 22050);
    EXPECT_EQ(std::memcmp(wav.samples.data() + 4410 * 2, pcm.constData(), std::size_t(pcm.size())), 0);
    EXPECT_EQ(peak(wav, 0, 0, 4410), 0);
    EXPECT_EQ(peak(wav, 0, 14410, 22050 - 14410), 0);
    // A plain buffer stops at its end and rewinds.
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetPlayCursor(), 0u);
}

TEST(CardOutput, VolumeAndPanSetTheLevelOfEachSide)
{
    struct Case {
        int volume;
        int pan;
        double left;  // expected gain
        double right;
    };
    const Case cases[] = {
        { 100, 0, 1.0, 1.0 },
        { 50, 0, 0.2218, 0.2218 },
        { 100, -100, 1.0, 0.0 },
        { 100, 100, 0.0, 1.0 },
        { 100, 50, 0.2218, 1.0 },
        { 50, -50, 0.2218, 0.0492 },
        { 0, 0, 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        WavCardRig rig;
        PlayingStream stream(rig, kCardFormat, tone(1000, 0.5));
        stream.buffer.SetVolume(c.volume);
        stream.buffer.SetPan(c.pan);
        rig.clock.advance(500);
        const WavData wav = rig.output();
        const double full = 0.5 * 32767;
        // Past the 5 ms glide to the new level.
        EXPECT_NEAR(toneAmplitude(wav, 0, 4410, 17640, 1000) / full, c.left, 0.002) << c.volume << "/" << c.pan;
        EXPECT_NEAR(toneAmplitude(wav, 1, 4410, 17640, 1000) / full, c.right, 0.002) << c.volume << "/" << c.pan;
    }
}

TEST(CardOutput, AVolumeStepGlidesInsteadOfJumping)
{
    WavCardRig rig;
    // A constant level: any jump in the output comes from the gain.
    QByteArray dc(4 * 44100, Qt::Uninitialized);
    for (qsizetype i = 0; i < dc.size(); i += 2) {
        dc[i] = char(16000 & 0xFF);
        dc[i + 1] = char(16000 >> 8);
    }
    PlayingStream stream(rig, kCardFormat, dc);
    rig.clock.advance(100);
    stream.buffer.SetVolume(0);
    rig.clock.advance(100);
    const WavData wav = rig.output();
    EXPECT_EQ(wav.at(4409, 0), 16000);
    EXPECT_EQ(wav.at(4410 + 220, 0), 0);
    // 16000 over 5 ms (220 frames): about 73 per frame.
    EXPECT_LE(largestStep(wav, 0, 4000, 1000), 75);
}

TEST(CardOutput, AChangedFrequencyShiftsThePitchByItsRatio)
{
    WavCardRig rig;
    PlayingStream stream(rig, kCardFormat, tone(1000, 0.5));
    rig.clock.advance(200);
    stream.buffer.SetFrequency(44100 * 106 / 100); // +6 %
    EXPECT_EQ(stream.buffer.Frequency(), 46746u);
    rig.clock.advance(500);
    stream.buffer.SetFrequency(0); // back to its own rate
    rig.clock.advance(500);
    const WavData wav = rig.output();
    EXPECT_NEAR(zeroCrossingFrequency(wav, 0, 0, 8820), 1000.0, 0.2);
    EXPECT_NEAR(zeroCrossingFrequency(wav, 0, 9261, 17640), 1060.0, 0.2);
    EXPECT_NEAR(zeroCrossingFrequency(wav, 1, 31311, 17640), 1000.0, 0.2);
    // The level stays, and neither change clicks (a 1060 Hz sine at half scale moves at
    // most about 2470 per sample).
    EXPECT_NEAR(toneAmplitude(wav, 0, 9261, 17640, 1060) / (0.5 * 32767), 1.0, 0.01);
    EXPECT_LE(largestStep(wav, 0, 0, wav.frames()), 2550);
}

TEST(CardOutput, BackAtItsOwnRateABufferFadesFromTheConverterToItsExactSamples)
{
    const PcmFormat formats[] = { kCardFormat, { 44100, 8, 1 } };
    for (const PcmFormat& f : formats) {
        SCOPED_TRACE(f.bits * 10 + f.channels);
        WavCardRig rig;
        const QByteArray source = tone(1000, 0.5, f);
        const PcmFrames sourceFrames = f.bytesToFrames(PcmBytes(source.size()));
        // A source frame on the card's 16-bit stereo scale.
        const auto sample = [&](PcmFrames frame, int channel) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(source.constData()) + frame % sourceFrames * f.blockAlign();
            if (f.bits == 8)
                return (int(p[0]) - 128) * 256;
            std::int16_t s;
            std::memcpy(&s, p + 2 * channel, 2);
            return int(s);
        };
        int sourceStep = 0, sourcePeak = 0;
        for (PcmFrames i = 0; i < sourceFrames; ++i) {
            sourceStep = std::max(sourceStep, std::abs(sample(i + 1, 0) - sample(i, 0)));
            sourcePeak = std::max(sourcePeak, std::abs(sample(i, 0)));
        }

        PlayingStream stream(rig, f, source);
        rig.clock.advance(200);
        stream.buffer.SetFrequency(44100 * 103 / 100);
        rig.clock.advance(300);
        stream.buffer.SetFrequency(0);
        rig.clock.advance(500);
        const WavData wav = rig.output();
        ASSERT_EQ(wav.frames(), 44100);

        // Neither change clicks: no step beyond the tone's own at the raised pitch, and
        // the level holds through both joins (a fade between misaligned copies would
        // dip): every period's peak stays at the tone's.
        EXPECT_LE(largestStep(wav, 0, 0, wav.frames()), sourceStep * 103 / 100 + 16);
        for (int from = 0; from + 45 <= wav.frames(); from += 45)
            ASSERT_NEAR(double(peak(wav, 0, from, 45)) / sourcePeak, 1.0, 0.02) << from;

        // Once the fade (one pass after the change back) is over, every frame is the
        // source's own, bit for bit.
        const int exactFrom = 22050 + 221 + int(CardMixer::kFadeFrames);
        const auto matches = [&](PcmFrames offset, int count) {
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < 2; ++c) {
                    if (wav.at(exactFrom + i, c) != sample(offset + PcmFrames(i), c))
                        return false;
                }
            }
            return true;
        };
        PcmFrames offset = 0;
        while (offset < sourceFrames && !matches(offset, 64))
            ++offset;
        ASSERT_LT(offset, sourceFrames) << "no run of exact source frames after the fade";
        EXPECT_TRUE(matches(offset, wav.frames() - exactFrom));
    }
}

TEST(CardOutput, APitchedBufferCursorKeepsUpWithWhatIsHeard)
{
    // The converter reads ahead for its filter; the cursor may lead the sound by that
    // much, not by more and more as it plays on.
    WavCardRig rig;
    PlayingStream stream(rig, kCardFormat, tone(1000, 0.5));
    const std::uint32_t hz = 44100 * 103 / 100;
    stream.buffer.SetFrequency(hz);
    rig.clock.advance(2000);
    const auto heard = PcmFrames(2 * hz);
    const PcmFrames cursor = stream.buffer.GetPlayCursor() / 4;
    const PcmFrames lead = (cursor + 44100 - heard % 44100) % 44100;
    EXPECT_LE(lead, 32u) << cursor;
}

TEST(CardOutput, EightBitMonoAtAnotherRateIsConverted)
{
    WavCardRig rig;
    const PcmFormat f { 22050, 8, 1 };
    PlayingStream stream(rig, f, tone(441, 0.5, f));
    rig.clock.advance(500);
    const WavData wav = rig.output();
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_NEAR(zeroCrossingFrequency(wav, ch, 2205, 17640), 441.0, 0.2);
        // 8-bit 127 * 0.5 becomes 63.5 * 256 on the 16-bit scale.
        EXPECT_NEAR(toneAmplitude(wav, ch, 2205, 17640, 441), 63.5 * 256, 100);
    }
    // After the converter's first few frames (a start from silence), no step beyond the
    // tone's own (about 1020 per sample).
    EXPECT_LE(largestStep(wav, 0, 16, wav.frames() - 16), 1100);
    // The buffer's cursor runs at its own rate: 22050 frames per second.
    EXPECT_NEAR(double(stream.buffer.GetPlayCursor()), 11025.0, 64.0);
}

TEST(CardOutput, AtAnotherRateTheCardKeepsThePassBandAndDropsWhatItCannotCarry)
{
    // A song at another rate is converted to the card's: tones up to 19 kHz keep their
    // level; a tone above the card's 22.05 kHz limit, or the image a tone would leave
    // above the song's own limit, is gone (below half a step of the 16-bit output).
    struct Case {
        std::uint32_t rate;
        double hz;
        double level;      // the tone's amplitude heard, against the song's
        double image = 0;  // where an unwanted copy would be heard, if anywhere
    };
    const Case cases[] = {
        { 48000, 1000, 1.0 },
        { 48000, 19000, 1.0 },
        { 48000, 23000, 0.0 },
        { 22050, 1000, 1.0, 21050 },
        { 22050, 9500, 1.0, 12550 },
        { 96000, 15000, 1.0 },
        { 96000, 30000, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.hz << " Hz tone");
        WavCardRig rig;
        const PcmFormat f { c.rate, 16, 2 };
        PlayingStream stream(rig, f, sinePcm(f, c.hz, 0.5, f.rate));
        rig.clock.advance(600);
        const WavData wav = rig.output();
        const int from = 4410;
        const int count = 17640;
        const double full = 0.5 * 32767;
        EXPECT_NEAR(toneAmplitude(wav, 0, from, count, c.hz) / full, c.level, 0.005);
        if (c.level == 0) {
            EXPECT_LE(peak(wav, 0, from, count), 1);
        }
        if (c.image > 0) {
            EXPECT_LT(toneAmplitude(wav, 0, from, count, c.image), 1.0);
        }
    }
}

TEST(CardOutput, AMovedCursorAtAnotherRateStartsTheConversionAfresh)
{
    // Each move plays on from the new place alone: a move into silence is silent from
    // the first frame mixed after it, with nothing of the tone before it trailing on,
    // however often the cursor moves.
    WavCardRig rig;
    const PcmFormat f { 48000, 16, 2 };
    CStreamBuffer buffer(rig.device, f, f.bytesPerSecond());
    const QByteArray toneBytes = sinePcm(f, 1000, 0.5, 9600);
    const QByteArray silence(qsizetype(f.framesToBytes(9600)), '\0');
    buffer.Write(PcmBytes(toneBytes.size()), toneBytes.constData());
    buffer.Play();
    int moved = 0;
    for (int move = 0; move < 4; ++move) {
        rig.clock.advance(100);
        const bool toSilence = move % 2 == 0;
        const QByteArray& next = toSilence ? silence : toneBytes;
        buffer.Prime(PcmBytes(next.size()), next.constData());
        if (toSilence)
            moved = int(rig.clock.nowMs() * 441 / 10);
        else
            continue;
        rig.clock.advance(100);
        const WavData wav = rig.output();
        SCOPED_TRACE(move);
        EXPECT_GT(peak(wav, 0, moved - 2205, 2205), 15000);
        // The card mixes every 5 ms, so the move is heard from the first frame after it.
        EXPECT_EQ(peak(wav, 0, moved, 4410), 0);
    }
}

TEST(CardOutput, TwoLoudBuffersAreLimitedInsteadOfClippedOrWrapped)
{
    WavCardRig rig;
    PlayingStream a(rig, kCardFormat, tone(100, 0.8));
    PlayingStream b(rig, kCardFormat, tone(100, 0.8));
    rig.clock.advance(1000);
    const WavData wav = rig.output();
    // The sum, 1.6 times full scale, comes out as the same sine at full scale: only the
    // rise of its first peak (the last 64 frames of its first quarter period) is held at
    // full scale, where clipping flattens every peak, more than half of all frames.
    for (PcmFrames i = 0; i < kSecondFrames; ++i) {
        const double sum = 2 * std::lround(0.8 * 32767 * std::sin(2 * std::numbers::pi * 100 * i / 44100));
        const int s = wav.at(int(i), 0);
        if (i > 110)
            ASSERT_NEAR(s, sum / 1.6, 2.0) << i;
        else
            ASSERT_NEAR(s, std::clamp(sum, -32768.0, 32767.0), 2.0) << i;
    }
    EXPECT_LT(flattenedAtFullScale(wav, 0, 0, kSecondFrames), 70);
    EXPECT_EQ(flattenedAtFullScale(wav, 0, 111, kSecondFrames - 111), 0);
}

TEST(CardOutput, StoppedBuffersAreSilentAndKeepTheirCursor)
{
    WavCardRig rig;
    PlayingStream stream(rig, kCardFormat, tone(1000, 0.5));
    rig.clock.advance(100);
    stream.buffer.Stop();
    const PcmBytes cursor = stream.buffer.GetPlayCursor();
    EXPECT_EQ(cursor, 4410u * 4);
    rig.clock.advance(100);
    EXPECT_EQ(stream.buffer.GetPlayCursor(), cursor);
    const WavData wav = rig.output();
    EXPECT_EQ(peak(wav, 0, 4410, 4410), 0);
}
