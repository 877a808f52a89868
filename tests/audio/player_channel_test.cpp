#include "ChannelRig.h"
#include "Mp3Reference.h"

#include "audio/AudioSystem.h"
#include "audio/Mp3Decoder.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"
#include "support/SongFiles.h"
#include "support/WavReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Largest difference between the card's output from frame `at` and the reference song
// from frame `from`, over `frames` frames.
int differenceFromSong(const WavData& out, int at, const ReferencePcm& song, int from, int frames)
{
    int worst = 0;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c)
            worst = std::max(worst, std::abs(out.at(at + f, c) - song.samples[std::size_t(from + f) * 2 + c]));
    }
    return worst;
}

// Frame of the loudest sample of the left channel.
int loudestFrame(const std::int16_t* samples, int frames, int channels)
{
    int best = 0;
    for (int f = 0; f < frames; ++f) {
        if (std::abs(samples[f * channels]) > std::abs(samples[best * channels]))
            best = f;
    }
    return best;
}

} // namespace

TEST(PlayerChannel, PlaysTheWholeSongSampleForSampleThenEndsOnce)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::Effect);
    ASSERT_TRUE(channel->Open(fixturePath("tone440_stereo_44k")));
    EXPECT_TRUE(channel->IsLoaded());
    EXPECT_EQ(channel->DurationMs(), 3000u);
    EXPECT_EQ(channel->SongRate(), 44100u);
    EXPECT_FALSE(channel->Buffer()->IsPlaying());
    channel->Buffer()->Play();

    const PcmBytes songBytes = channel->Decoder()->MsToBytes(3000);
    PcmBytes lastPlayed = 0;
    bool monotonic = true;
    ASSERT_TRUE(rig.clock.advanceUntil(
        [&] {
            monotonic = monotonic && channel->Played() >= lastPlayed && channel->Played() <= songBytes;
            lastPlayed = channel->Played();
            return rig.ends > 0;
        },
        5000, 5));
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(channel->Played(), songBytes);
    // Found on the first tick after the card took the last sample.
    EXPECT_GE(rig.clock.nowMs(), 3000);
    EXPECT_LE(rig.clock.nowMs(), 3000 + CPlayerChannel::kTickMs);
    rig.clock.advance(3000);
    EXPECT_EQ(rig.ends, 1);
    EXPECT_TRUE(channel->Buffer()->IsPlaying()); // stopping is the end action's business

    const ReferencePcm song = decodeReference(fixturePath("tone440_stereo_44k"));
    const WavData out = rig.wav();
    ASSERT_EQ(int(song.frames()), 132300);
    EXPECT_LE(differenceFromSong(out, 0, song, 0, 132300), 1);
    EXPECT_EQ(peak(out, 0, 132300, out.frames() - 132300), 0);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(PlayerChannel, StartAtPlaysFromExactlyTheRequestedSample)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckA);
    ASSERT_TRUE(channel->Open(fixturePath("click_stereo_44k")));
    EXPECT_EQ(channel->Buffer()->Volume(), 0); // decks start silent
    channel->Buffer()->SetVolume(100);
    const ReferencePcm song = decodeReference(fixturePath("click_stereo_44k"));
    const int click = loudestFrame(song.samples.data(), int(song.frames()), 2);
    ASSERT_NEAR(click, 30000, 2);

    // Stopped: positioning leaves it stopped and silent.
    channel->StartAt(500);
    EXPECT_FALSE(channel->Buffer()->IsPlaying());
    EXPECT_EQ(channel->Played(), channel->Decoder()->MsToBytes(500));
    rig.clock.advance(100);
    channel->Buffer()->Play();
    rig.clock.advance(100); // the click is 7950 frames (180 ms) after 500 ms
    // Playing: positioning goes on playing from the new place.
    channel->StartAt(600);
    EXPECT_TRUE(channel->Buffer()->IsPlaying());
    rig.clock.advance(300);

    const WavData out = rig.wav();
    EXPECT_LT(peak(out, 0, 0, 8820), 200);
    EXPECT_EQ(loudestFrame(out.samples.data(), out.frames(), 2), 8820 + (click - 26460));
}

TEST(PlayerChannel, TheEndComesOnTheLastSampleFromAnyPosition)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::Headphone);
    ASSERT_TRUE(channel->Open(fixturePath("ramp_60s_stereo_44k")));
    channel->Buffer()->Play();
    const std::uint32_t cases[] = { 0, 45000, 59999, 60000, 90000 };
    for (const std::uint32_t startMs : cases) {
        SCOPED_TRACE(startMs);
        rig.ends = 0;
        channel->StartAt(startMs);
        const std::uint32_t at = std::min(startMs, 60000u);
        EXPECT_EQ(channel->Played(), channel->Decoder()->MsToBytes(at));
        const std::int64_t started = rig.clock.nowMs();
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.ends > 0; }, 70000, 1));
        // No allowance past the end (once 0.5 % of what was left to play).
        EXPECT_GE(rig.clock.nowMs() - started, std::int64_t(60000 - at));
        EXPECT_LE(rig.clock.nowMs() - started, std::int64_t(60000 - at) + CPlayerChannel::kTickMs);
    }
}

TEST(PlayerChannel, EachSongEndRunsTheEndActionOnce)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckB);
    // As the decks do: stop and rewind.
    channel->setEndAction([&] {
        ++rig.ends;
        channel->Buffer()->Stop();
        channel->StartAt(0);
    });
    // Shorter than one chunk of 7 blocks: the rest of the first chunk is silence.
    ASSERT_TRUE(channel->Open(fixturePath("short_stereo_44k")));
    channel->Buffer()->SetVolume(100);
    channel->Buffer()->Play();
    rig.clock.advance(1000);
    EXPECT_EQ(rig.ends, 1);
    EXPECT_FALSE(channel->Buffer()->IsPlaying());
    EXPECT_EQ(channel->Played(), 0u);

    channel->Buffer()->Play();
    rig.clock.advance(1000);
    EXPECT_EQ(rig.ends, 2);

    const WavData out = rig.wav();
    EXPECT_GT(rms(out, 0, 0, 4410), 0.3 * 32768 * 0.5);          // the song
    EXPECT_EQ(peak(out, 0, 4410 + 10, 44100 - 4420), 0);          // then silence, stopped
    EXPECT_GT(rms(out, 0, 44100, 4410), 0.3 * 32768 * 0.5);      // played again
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(PlayerChannel, PositioningAfterTheEndWasFoundCancelsItsAction)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckA);
    // The worker's ticks between the card's 5 ms pulls, so that the end is found by hand
    // first, between a pull and the worker's next tick.
    rig.clock.advance(7);
    ASSERT_TRUE(channel->Open(fixturePath("short_stereo_44k")));
    channel->Buffer()->Play();
    const int idle = rig.clock.activeTimers();
    // Tick by hand between steps of time until the end is handed over (a pending post).
    ASSERT_TRUE(rig.clock.advanceUntil(
        [&] {
            channel->Feed();
            return rig.clock.activeTimers() > idle;
        },
        1000));
    channel->StartAt(0); // the user was quicker
    rig.clock.advance(0);
    EXPECT_EQ(rig.ends, 0);

    // The next end is not lost.
    rig.clock.advance(1000);
    EXPECT_EQ(rig.ends, 1);
}

TEST(PlayerChannel, FilesThatCannotBePlayedLeaveTheChannelEmpty)
{
    TestHome home;
    writeTestFile(home.file("notes.mp3"), QByteArray("not audio\n").repeated(500));

    ChannelRig rig;
    const int idle = rig.clock.activeTimers();
    auto channel = rig.channel(ChannelKind::Headphone);
    for (const QString& path : { home.file("missing.mp3"), home.file("notes.mp3") }) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(channel->Load(fixturePath("tone440_stereo_44k")));
        channel->Buffer()->Play();
        rig.clock.advance(100);

        EXPECT_FALSE(channel->Open(path));
        EXPECT_FALSE(channel->IsLoaded());
        EXPECT_EQ(channel->Decoder(), nullptr);
        EXPECT_EQ(channel->Buffer(), nullptr);
        EXPECT_EQ(channel->DurationMs(), 0u);
        EXPECT_EQ(channel->Played(), 0u);
        EXPECT_EQ(rig.clock.activeTimers(), idle); // no worker left
        channel->StartAt(1000);                      // harmless when empty
        rig.clock.advance(5000);
        EXPECT_EQ(rig.ends, 0);
        EXPECT_EQ(rig.clock.activeTimers(), idle);
    }
    EXPECT_TRUE(rig.messages.shown.isEmpty()); // the caller reports the file
}

TEST(PlayerChannel, EachChannelPlaysOnItsSlotAtItsStartingVolume)
{
    struct Case {
        ChannelKind kind;
        const char* card;
        int volume;
    };
    const Case cases[] = {
        { ChannelKind::DeckA, "Primary Sound Driver", 0 },
        { ChannelKind::DeckB, "Primary Sound Driver", 0 },
        { ChannelKind::Headphone, "Null Output 1", 100 },
        { ChannelKind::Effect, "Primary Sound Driver", 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        ChannelRig rig;
        auto channel = rig.channel(c.kind);
        int positioned = 0;
        std::uint32_t sliderMax = 0;
        channel->setPositionedHook([&] { ++positioned; });
        channel->setLoadedHook([&](std::uint32_t ms) { sliderMax = ms; });
        ASSERT_TRUE(channel->Load(fixturePath("tone440_stereo_44k")));
        EXPECT_EQ(channel->Kind(), c.kind);
        EXPECT_EQ(channel->Buffer()->Volume(), c.volume);
        EXPECT_EQ(positioned, 1);
        EXPECT_EQ(sliderMax, 3000u);
        channel->Buffer()->SetVolume(100);
        channel->Buffer()->Play();
        rig.clock.advance(500);
        const QString card = QString::fromLatin1(c.card);
        const QString other = card.startsWith("Null") ? QStringLiteral("Primary Sound Driver") : QStringLiteral("Null Output 1");
        EXPECT_GT(rms(rig.wav(card), 0, 0, 22050), 0.3 * 32768 * 0.5);
        EXPECT_EQ(peak(rig.wav(other), 0, 0, 22050), 0);
    }
}

TEST(PlayerChannel, ANewDeviceInTheSlotIsTakenWithTheNextSong)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::Headphone);
    ASSERT_TRUE(channel->Open(fixturePath("tone440_stereo_44k")));
    channel->Buffer()->Play();
    rig.clock.advance(200);
    rig.output.RecreateHeadphone(QStringLiteral("null:2"));
    rig.clock.advance(200);
    EXPECT_GT(rms(rig.wav("Null Output 1"), 0, 8820, 8820), 0.3 * 32768 * 0.5); // the song goes on

    ASSERT_TRUE(channel->Open(fixturePath("tone440_stereo_44k")));
    channel->Buffer()->Play();
    rig.clock.advance(200);
    EXPECT_GT(rms(rig.wav("Null Output 2"), 0, 8820, 4410), 0.3 * 32768 * 0.5);
}

TEST(PlayerChannel, LowRateSongsPlayToTheirEnd)
{
    // At 8 kHz mono a second of buffer is smaller than the two free chunks a tick waits for.
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::Effect);
    ASSERT_TRUE(channel->Open(fixturePath("tone300_mono_8k")));
    const std::uint32_t duration = channel->DurationMs();
    ASSERT_GE(duration, 3000u);
    channel->Buffer()->Play();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.ends > 0; }, 5000, 5));

    const WavData out = rig.wav();
    // Every 100 ms of the signal carries the tone; the card plays it at 44.1 kHz.
    for (int ms = 100; ms + 100 <= 2900; ms += 100)
        EXPECT_GT(rms(out, 0, ms * 441 / 10, 4410), 0.3 * 32768 * 0.5) << ms;
}

TEST(PlayerChannel, EqualizerAndDspFilterReachTheCurrentDecoder)
{
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckA);
    EqualizerRecord record {};
    record[3] = -20;
    channel->SetEqualizer(record); // nothing loaded: nothing to do
    ASSERT_TRUE(channel->Open(fixturePath("tone440_stereo_44k")));
    channel->SetEqualizer(record);
    EqualizerRecord back {};
    channel->Decoder()->GetEqualizer(back);
    EXPECT_EQ(back, record);
}

namespace {

// A record that boosts or cuts one band (0..31) on both sides, in slider steps of 0.24 dB.
EqualizerRecord band(int b, std::int8_t value)
{
    EqualizerRecord record {};
    record[std::size_t(b)] = value;
    record[std::size_t(b + kEqualizerBands)] = value;
    return record;
}


} // namespace

TEST(PlayerChannel, AnEqualizerBoostPastFullScaleIsRoundedOffNotClipped)
{
    // A tone at -10 dBFS (440 Hz, in the lowest band) with that band at +12 dB would
    // come out at +2 dBFS.
    QTemporaryDir dir;
    const QString song = dir.filePath("tone.mp3");
    QString why;
    ASSERT_TRUE(writeSongFile(song, { SongFormat::Mp3, SampleCoding::Lossy, 44100, 2, 3 * 44100 },
                              sineSignal(440, 44100, 0.316f), &why))
        << why.toStdString();
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckA);
    channel->setShapingHook([] { return CPlayerChannel::Shaping { band(0, 50), nullptr }; });
    ASSERT_TRUE(channel->Open(song));
    channel->Buffer()->SetVolume(100);
    channel->Buffer()->Play();
    rig.clock.advance(2500);

    const WavData out = rig.wav();
    const int from = 44100 / 2, count = 44100 * 2;
    // Boosted: close to full scale, where the tone alone reaches a third of it.
    EXPECT_GT(toneAmplitude(out, 0, from, count, 440), 0.85 * 32767);
    // Yet whole: no third harmonic of a clipped wave, and hardly a frame held at full
    // scale (only where a peak rises a little above every one before it), where
    // clipping holds a third of them there.
    EXPECT_LT(flattenedAtFullScale(out, 0, from, count) + flattenedAtFullScale(out, 1, from, count), count / 1000);
    EXPECT_LT(toneAmplitude(out, 0, from, count, 3 * 440), 0.01 * 32767);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(PlayerChannel, AnEqualizerChangeWhilePlayingGoesOnFromTheSameSample)
{
    // Boosting a band the tone does not reach takes the song to another headroom and
    // back: what is heard stays the song, sample for sample within rounding, however
    // the changes fall between the worker's ticks.
    ChannelRig rig;
    auto channel = rig.channel(ChannelKind::DeckB);
    ASSERT_TRUE(channel->Open(fixturePath("tone440_stereo_44k")));
    channel->Buffer()->SetVolume(100);
    channel->Buffer()->Play();
    rig.clock.advance(1003);
    channel->SetEqualizer(band(20, 50)); // 13.8 kHz, 4 times the room
    EXPECT_EQ(channel->Buffer()->MakeupGain(), 4.0f);
    rig.clock.advance(611);
    channel->Buffer()->Stop(); // paused, changed, resumed
    channel->SetEqualizer(band(20, 127));
    EXPECT_EQ(channel->Buffer()->MakeupGain(), 64.0f);
    channel->Buffer()->Play();
    rig.clock.advance(397);
    channel->SetEqualizer(band(20, -30)); // a cut: no room needed
    EXPECT_EQ(channel->Buffer()->MakeupGain(), 1.0f);
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.ends > 0; }, 3000, 5));

    const ReferencePcm song = decodeReference(fixturePath("tone440_stereo_44k"));
    const WavData out = rig.wav();
    // Rounded at 1/64 of the level while the most room was taken; a sample skipped or
    // played twice would be off by up to 1000.
    EXPECT_LE(differenceFromSong(out, 0, song, 0, 132300), 64);
    EXPECT_LE(differenceFromSong(out, 0, song, 0, 44100), 0); // before any change: exact
}

TEST(PlayerChannel, OpenFailsOnADeviceThatIsNotOk)
{
    ChannelRig rig;
    rig.output.RecreateHeadphone(QStringLiteral("no such card"));
    ASSERT_FALSE(rig.output.Headphone()->IsOk());
    const int idle = rig.clock.activeTimers();
    auto channel = rig.channel(ChannelKind::Headphone);
    EXPECT_FALSE(channel->Open(fixturePath("tone440_stereo_44k")));
    EXPECT_FALSE(channel->IsLoaded());
    EXPECT_EQ(channel->Decoder(), nullptr);
    EXPECT_EQ(rig.clock.activeTimers(), idle);
}
