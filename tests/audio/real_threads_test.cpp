// The four channels on real threads: null cards pulling their mix on workers of their
// own, a feeder per channel, and the user-interface thread seeking, reloading, starting
// and stopping and changing volume, pan, frequency and equalizer at random meanwhile.
//
// Everything else here runs on virtual time; this is the one place where the threads
// meet for real, and scripts/tsan.sh runs it under ThreadSanitizer for longer.  Nothing here depends on timing: whatever the interleaving,
// song ends reach the user-interface thread only and no position passes its song.

#include "audio/AudioSystem.h"
#include "audio/LiveOutput.h"
#include "audio/Mp3Decoder.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/RealTime.h"
#include "settings/AppSettings.h"
#include "support/TestHome.h"
#include "support/WavReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <random>
#include <thread>

TEST(RealThreads, ChannelsTakeRandomSeeksReloadsAndVolumeChangesWhilePlaying)
{
    RealTimeLoop realTime;

    const std::unique_ptr<Clock> clock = makeRealClock();
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("null"), *clock, messages);
    CSoundOutput output(audio);
    output.CreateAll(QStringLiteral("null:1"), QStringLiteral("null:2"));

    const QStringList songs { fixturePath(QStringLiteral("short_stereo_44k")), fixturePath(QStringLiteral("tone1k_mono_44k")),
                              fixturePath(QStringLiteral("tone440_mono_22k")),
                              fixturePath(QStringLiteral("tone440_stereo_48k")) };
    const std::thread::id uiThread = std::this_thread::get_id();
    int ends = 0;
    int endsElsewhere = 0;
    std::vector<std::unique_ptr<CPlayerChannel>> channels;
    for (ChannelKind kind : { ChannelKind::DeckA, ChannelKind::DeckB, ChannelKind::Headphone, ChannelKind::Effect }) {
        auto channel = std::make_unique<CPlayerChannel>(kind, *clock, messages, output);
        channel->setEndAction([&] {
            ++ends;
            if (std::this_thread::get_id() != uiThread)
                ++endsElsewhere;
        });
        ASSERT_TRUE(channel->Load(songs[qsizetype(channels.size())]));
        channel->Buffer()->SetVolume(100);
        channel->Buffer()->Play();
        channels.push_back(std::move(channel));
    }

    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int actions = 0;
    QTimer actor;
    actor.setInterval(2);
    QObject::connect(&actor, &QTimer::timeout, [&] {
        CPlayerChannel& c = *channels[size_t(pick(int(channels.size())))];
        CStreamBuffer* buffer = c.Buffer();
        ++actions;
        switch (pick(7)) {
        case 0:
            c.StartAt(std::uint32_t(pick(int(c.DurationMs()) + 500)));
            break;
        case 1:
            if (c.Load(songs[pick(int(songs.size()))]))
                c.Buffer()->Play();
            break;
        case 2:
            if (buffer)
                buffer->SetVolume(pick(101));
            break;
        case 3:
            if (buffer)
                buffer->SetPan(pick(201) - 100);
            break;
        case 4:
            if (buffer)
                buffer->SetFrequency(std::uint32_t(c.SongRate() / 2 + std::uint32_t(pick(int(c.SongRate())))));
            break;
        case 5:
            if (buffer && pick(2) == 0)
                buffer->Play();
            else if (buffer)
                buffer->Stop();
            break;
        default: {
            EqualizerRecord eq {};
            for (auto& band : eq)
                band = static_cast<std::int8_t>(pick(256) - 128);
            c.SetEqualizer(eq);
            break;
        }
        }
        if (c.Decoder()) {
            EXPECT_LE(c.Played(), c.Decoder()->MsToBytes(c.DurationMs()) + c.Decoder()->GetBlockSize());
        }
    });
    actor.start();
    realTime.run(RealTimeLoop::stressMs());
    actor.stop();

    EXPECT_GT(actions, 0);
    EXPECT_EQ(endsElsewhere, 0);
    channels.clear(); // stops and joins every feeder while the cards still pull
    std::printf("%d random actions, %d song ends\n", actions, ends);
}

TEST(RealThreads, RecordingAndStreamingStartAndStopAtRandomWhileTheCardPlays)
{
    // The card's pull, the recorder's and the streamer's workers and the user-interface
    // thread for real: recordings started and stopped, songs announced, the stream
    // switched on and off (to a port where nothing answers) at random.  Every recording
    // ends up whole: a WAV file whose header covers all of its audio.
    RealTimeLoop realTime;
    const std::unique_ptr<Clock> clock = makeRealClock();
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("null"), *clock, messages);
    CSoundDevice device(audio, QStringLiteral("null:1"), QStringLiteral("Main"));
    CSoundBuffer tone(messages);
    ASSERT_TRUE(tone.Create(device, kCardFormat, true, kCardFormat.bytesPerSecond()));
    LockRegions r;
    ASSERT_TRUE(tone.LockRange(0, tone.Size(), r));
    for (PcmFrames i = 0; i < kCardFormat.rate; ++i)
        reinterpret_cast<std::int16_t*>(r.first)[i * 2] = std::int16_t(8000 * ((i / 50) % 2 ? 1 : -1));
    tone.UnlockRange(r);
    tone.Play();

    QTemporaryDir dir;
    AppSettings settings;
    settings.recording.Format = RecordingFormat::Wav;
    settings.recording.Folder = dir.path();
    settings.broadcast.Server = QStringLiteral("127.0.0.1");
    settings.broadcast.Port = 9; // discard: nothing listens there
    auto live = std::make_unique<LiveOutput>(LiveOutput::Deps { *clock, messages, settings, [&] { return device.card(); } });

    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int actions = 0;
    QTimer actor;
    actor.setInterval(7);
    QObject::connect(&actor, &QTimer::timeout, [&] {
        ++actions;
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            live->ToggleRecording();
            break;
        case 1:
            live->SongStarted(CueTrack { 0, QStringLiteral("Song %1").arg(actions), QString() });
            break;
        case 2:
            if (live->IsStreaming())
                live->StopStreaming();
            else
                live->StartStreaming();
            break;
        default:
            (void)live->Recording();
            (void)live->Stream();
            break;
        }
    });
    actor.start();
    realTime.run(RealTimeLoop::stressMs());
    actor.stop();
    live.reset(); // finishes the last recording on this thread

    EXPECT_GT(actions, 0);
    for (const QString& name : QDir(dir.path()).entryList({ QStringLiteral("*.wav") })) {
        const QString path = dir.filePath(name);
        WavData wav;
        EXPECT_TRUE(readWav(path, wav)) << name.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), 44 + qint64(wav.samples.size()) * 2) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(LiveOutput::cueSheetPath(path))) << name.toStdString();
    }
}
