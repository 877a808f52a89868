// Key lock on a deck: what the card plays when a song runs faster or slower, measured on
// the wav card's output (the tone's frequency by its zero crossings, lengths by where
// the sound starts and stops, positions against the song's own samples).

#include "ChannelRig.h"

#include "audio/KeyLockStage.h"
#include "audio/PlayerChannel.h"
#include "audio/SongDecoder.h"
#include "audio/SoundBuffer.h"
#include "support/SongFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr double kTone = 440.0;

// A test song in a folder of its own.
struct SongFile {
    QTemporaryDir dir;
    QString path;

    SongFile(const SongFileSpec& spec, const SignalFn& signal)
    {
        path = dir.filePath(QStringLiteral("song.") + songFileExtension(spec));
        QString why;
        EXPECT_TRUE(writeSongFile(path, spec, signal, &why)) << why.toStdString();
    }
};

// A deck with key lock as given, playing the song at `speed` times its rate from 0.
struct Deck {
    ChannelRig rig;
    std::unique_ptr<CPlayerChannel> channel = rig.channel(ChannelKind::DeckA);

    Deck(const QString& path, bool keyLock, double speed = 1.0)
    {
        channel->SetKeyLock(keyLock);
        EXPECT_TRUE(channel->Open(path));
        channel->Buffer()->SetVolume(100);
        setSpeed(speed);
        channel->StartAt(0); // primed at that speed
        channel->Buffer()->Play();
    }
    void setSpeed(double speed)
    {
        channel->Buffer()->SetFrequency(std::uint32_t(std::lround(channel->SongRate() * speed)));
    }
};

// Times, in frames, of the rising zero crossings of the left channel over [from, to).
std::vector<double> risingCrossings(const WavData& wav, int from, int to)
{
    std::vector<double> times;
    for (int i = std::max(from, 1); i < to; ++i) {
        const double a = wav.at(i - 1, 0), b = wav.at(i, 0);
        if (a < 0 && b >= 0)
            times.push_back((i - 1) + a / (a - b));
    }
    return times;
}

// Last frame in [from, to) where a single period of the tone is off hz by more than
// `tolerance` (relative); from when all are within.
int lastOffKey(const WavData& wav, int from, int to, double hz, double tolerance)
{
    const std::vector<double> t = risingCrossings(wav, from, to);
    int last = from;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const double f = wav.rate / (t[i] - t[i - 1]);
        if (std::abs(f / hz - 1.0) > tolerance)
            last = int(t[i]);
    }
    return last;
}

// Last frame whose sample in either channel exceeds threshold; -1 if none.
int lastAbove(const WavData& wav, int threshold)
{
    for (int i = wav.frames() - 1; i >= 0; --i) {
        for (int c = 0; c < wav.channels; ++c) {
            if (std::abs(int(wav.at(i, c))) > threshold)
                return i;
        }
    }
    return -1;
}

} // namespace

TEST(KeyLock, ASongPlayedFasterOrSlowerKeepsItsKeyAndItsLengthFollowsTheTempo)
{
    struct Case {
        const char* name;
        SongFileSpec spec;
        double speed;
        bool keyLock;
    };
    const Case cases[] = {
        { "WAV, 4 % slower", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 88200 }, 0.96, true },
        { "WAV, 4 % faster", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 88200 }, 1.04, true },
        // The decoder's lead-in in front of every seek, and a voice at its own rate.
        { "MP3, 4 % faster", { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 88200 }, 1.04, true },
        { "48 kHz mono, 4 % slower", { SongFormat::Wav, SampleCoding::Pcm16, 48000, 1, 96000 }, 0.96, true },
        // Off: a turntable, the key moves with the tempo.
        { "key lock off, 4 % slower", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 88200 }, 0.96, false },
        { "key lock off, 4 % faster", { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 88200 }, 1.04, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SongFile song(c.spec, sineSignal(kTone, c.spec.rate));
        Deck deck(song.path, c.keyLock, c.speed);
        CPlayerChannel& channel = *deck.channel;
        ASSERT_TRUE(deck.rig.clock.advanceUntil([&] { return deck.rig.ends > 0; }, 4000, 1));
        const std::int64_t endedMs = deck.rig.clock.nowMs();
        deck.rig.clock.advance(200);
        EXPECT_EQ(channel.Played(), channel.Decoder()->SongEnd());

        const WavData out = deck.rig.wav();
        const double expectedHz = c.keyLock ? kTone : kTone * c.speed;
        EXPECT_NEAR(zeroCrossingFrequency(out, 0, 11025, 44100), expectedHz, expectedHz * 0.005);
        // Heard from the first frame to the song's length over the speed (which moves
        // the end by 77 ms), to 5 ms: the stretcher smears the tone's sudden stop over a
        // few ms, so the edges are taken where the tone (a peak of 16384) is at half.
        const double seconds = double(c.spec.frames) / c.spec.rate / c.speed;
        const int first = firstAbove(out, 8192);
        const int last = lastAbove(out, 8192);
        EXPECT_LE(first, 44); // 1 ms
        EXPECT_NEAR((last - first) / 44100.0, seconds, 0.005);
        // The song ends where its sound does: its position is what was heard.
        EXPECT_GE(endedMs, std::int64_t(seconds * 1000));
        EXPECT_LE(endedMs, std::int64_t(seconds * 1000) + CPlayerChannel::kTickMs + 5);
        EXPECT_TRUE(deck.rig.messages.shown.isEmpty());
    }
}

TEST(KeyLock, AtTheSongsOwnRateTheDeckPlaysExactlyWhatItPlaysWithout)
{
    // A chord over a little noise, an MP3 (lead-in and all), started, moved and paused.
    const SongFile song({ SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 3 * 44100 }, [](std::int64_t i, int c) {
        const double t = double(i) / 44100;
        const double noise = double((i * 7919 + c * 104729) % 2001 - 1000) / 1000.0;
        return float(0.3 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 331 * t + c)
                     + 0.02 * noise);
    });
    std::vector<std::int16_t> outputs[2];
    for (const bool keyLock : { false, true }) {
        Deck deck(song.path, keyLock);
        deck.rig.clock.advance(700);
        deck.channel->StartAt(1900);
        deck.rig.clock.advance(400);
        deck.channel->Buffer()->Stop();
        deck.rig.clock.advance(100);
        deck.channel->Buffer()->Play();
        deck.rig.clock.advance(1500);
        outputs[keyLock] = deck.rig.wav().samples;
    }
    ASSERT_GT(outputs[0].size(), std::size_t(2 * 44100 * 2));
    EXPECT_TRUE(outputs[0] == outputs[1]);
}

TEST(KeyLock, ASpeedChangeIsHeardInTheKeyWithin200MsAndTheWayBackIsTheSongsOwnBytes)
{
    // 1 s at the song's rate, 1 s at 4 % faster (the last half gliding 2 % up in ten
    // steps and back, as pitch matching's glide and the pitch slider move), then back
    // to the song's rate, or key lock turned off instead.
    struct Case {
        const char* name;
        bool backToRate;
        double hzAtEnd;
    };
    const Case cases[] = {
        { "back to the song's rate", true, kTone },
        { "key lock off at 4 % faster", false, kTone * 1.04 },
    };
    const SongFile song({ SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 5 * 44100 }, sineSignal(kTone, 44100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deck deck(song.path, true);
        deck.rig.clock.advance(1000);
        deck.setSpeed(1.04);
        deck.rig.clock.advance(500);
        for (int step = 1; step <= 10; ++step) {
            deck.setSpeed(1.04 + 0.002 * (step <= 5 ? step : 10 - step));
            deck.rig.clock.advance(50);
        }
        if (c.backToRate)
            deck.setSpeed(1.0);
        else
            deck.channel->SetKeyLock(false);
        deck.rig.clock.advance(1000);
        // Stopped and counted, so that the last frame out is the one before the position.
        deck.channel->Buffer()->Stop();
        deck.rig.clock.advance(CPlayerChannel::kTickMs);
        const WavData out = deck.rig.wav();
        ASSERT_EQ(out.frames(), 3 * 44100 + 882);

        // The tempo changes at once, the key comes back after what was in the ring.
        const int lag1 = lastOffKey(out, 44100, 44100 + 44100 / 2, kTone, 0.005) - 44100;
        EXPECT_LT(lag1, 44100 / 5);
        EXPECT_NEAR(zeroCrossingFrequency(out, 0, 44100 + 44100 / 4, 44100 / 4), kTone, kTone * 0.005);
        // Through the glide the key holds too (each step wavers by up to 0.6 % for some
        // 25 ms as the stretcher takes it up).
        EXPECT_NEAR(zeroCrossingFrequency(out, 0, 44100 + 44100 / 2, 44100 / 2), kTone, kTone * 0.005);
        // The glide without a click: no step between samples beyond the tone's steepest
        // at the fastest speed (16384 x 2 pi x 440 / 44100 x 1.05, about 1080).
        EXPECT_LT(largestStep(out, 0, 44100 + 44100 / 2, 44100 / 2 + 44100 / 5), 1150);
        const int lag2 = lastOffKey(out, 2 * 44100, 3 * 44100, c.hzAtEnd, 0.005) - 2 * 44100;
        EXPECT_LT(lag2, 44100 / 5);
        EXPECT_NEAR(zeroCrossingFrequency(out, 0, 2 * 44100 + 44100 / 4, 44100 * 3 / 4), c.hzAtEnd, c.hzAtEnd * 0.005);
        RecordProperty(c.backToRate ? "keyLagMs" : "keyLagKeyLockOffMs", std::max(lag1, lag2) * 1000 / 44100);

        if (!c.backToRate)
            continue;
        // The last half second is the song's own samples, bit for bit, and the last
        // frame heard is the song's frame just before the deck's position.
        const std::vector<std::int16_t> pcm = [&] {
            std::vector<std::int16_t> all(5 * 44100 * 2);
            auto decoder = openSongDecoder(song.path, deck.rig.messages);
            decoder->ReadBytes(all.data(), PcmBytes(all.size() * 2));
            return all;
        }();
        const auto position = int(deck.channel->Played() / 4);
        const int stopped = 3 * 44100;
        const int tail = 44100 / 2;
        ASSERT_GT(position, tail);
        int differing = 0;
        for (int i = 0; i < tail; ++i) {
            for (int ch = 0; ch < 2; ++ch)
                differing += out.at(stopped - tail + i, ch) != pcm[std::size_t(position - tail + i) * 2 + ch];
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(KeyLock, ANudgeAcrossTheSongsOwnRateNeitherClicksNorLosesTheKey)
{
    // The beat lock's nudges around a tempo ratio of 1 (two songs of the same tempo)
    // take the speed across the song's own rate and back without landing on it.
    const SongFile song({ SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 4 * 44100 }, sineSignal(kTone, 44100));
    Deck deck(song.path, true, 0.996);
    deck.rig.clock.advance(500);
    for (const double speed : { 0.998, 1.002, 1.004, 1.002, 0.998, 0.996, 1.003, 0.997, 1.004 }) {
        deck.setSpeed(speed);
        deck.rig.clock.advance(200);
    }
    deck.channel->Buffer()->Stop();
    deck.rig.clock.advance(CPlayerChannel::kTickMs);
    const WavData out = deck.rig.wav();
    ASSERT_GT(out.frames(), 2 * 44100);
    // No step between samples beyond the tone's steepest at the fastest speed
    // (16384 x 2 pi x 440 / 44100 x 1.004, about 1030).
    EXPECT_LT(largestStep(out, 0, 44100 / 4, out.frames() - 44100 / 2), 1100);
    EXPECT_NEAR(zeroCrossingFrequency(out, 0, 44100 / 4, out.frames() - 44100 / 2), kTone, kTone * 0.005);
}
