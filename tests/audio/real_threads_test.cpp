// The four channels on real threads: null cards pulling their mix on workers of their
// own, a feeder per channel, and the user-interface thread seeking, reloading, starting
// and stopping and changing volume, pan, frequency and equalizer at random meanwhile.
//
// Everything else here runs on virtual time; this is the one place where the threads
// meet for real, and scripts/tsan.sh runs it under ThreadSanitizer for longer.  Nothing here depends on timing: whatever the interleaving,
// song ends reach the user-interface thread only and no position passes its song.

#include "audio/AudioSystem.h"
#include "audio/Mp3Decoder.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/RealTime.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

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
