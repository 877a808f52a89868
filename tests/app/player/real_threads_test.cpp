// The main player on real threads: both decks feeding, null cards pulling, automatic
// mixes between short songs, and the user-interface thread pressing the transport and
// moving the position, pitch, pan and mix-length sliders at random meanwhile.
//
// Everything else here runs on virtual time; scripts/tsan.sh runs this under
// ThreadSanitizer for longer.  Nothing here depends on timing.

#include "PlayerRig.h"

#include "audio/SoundBuffer.h"
#include "platform/Clock.h"
#include "support/RealTime.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <random>

namespace {

// PlayerRig's parts, on the real clock and null cards.
struct RealPlayer {
    RealPlayer()
    {
        output.CreateAll(QStringLiteral("null:1"), QStringLiteral("null:2"));
        settings.StartMixTime = 3; // songs of two and three seconds: a mix starts at once
        player = std::make_unique<MainPlayer>(
            MainPlayer::Deps { *clock, messages, output, songs, queue, settings, curves, view });
    }
    ~RealPlayer() { player.reset(); }

    void addSong(const QString& fixture)
    {
        const QString dir = home.dir() + QStringLiteral("/music/");
        QDir().mkpath(dir);
        const QString name = fixture + QStringLiteral(".mp3");
        QFile::copy(fixturePath(fixture), dir + name);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(dir);
        record->SetFileName(name);
        record->SetSongId(static_cast<std::int32_t>(songs.GetSize()));
        record->SetBpm(120 + int(songs.GetSize()) * 3);
        songs.Add(std::move(record));
    }

    TestHome home;
    std::unique_ptr<Clock> clock = makeRealClock();
    ScriptedMessages messages;
    AudioSystem audio { QStringLiteral("null"), *clock, messages };
    CSoundOutput output { audio };
    CSongArray songs;
    PlayListModel list;
    AppSettings settings;
    CRuntimeRandom random;
    PlayListQueue queue { list, [this] { return std::span<CSongRecord* const>(songs.begin(), songs.end()); }, settings, random };
    SettingsStore store { home.paths().settingsFile() };
    CrossfadeModel curves { store };
    RecordingView view;
    std::unique_ptr<MainPlayer> player;
};

} // namespace

TEST(RealThreads, ThePlayerTakesRandomPressesAndSlidersWhileDecksMix)
{
    RealTimeLoop realTime;

    RealPlayer rig;
    for (const char* fixture : { "tone1k_mono_44k", "tone440_stereo_48k", "tone440_mono_22k", "click_stereo_44k" })
        rig.addSong(QString::fromLatin1(fixture));
    for (int i = 0; i < 40; ++i)
        rig.list.InsertSong(rig.list.GetCount(), *rig.songs[i % rig.songs.GetSize()]);

    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    MainPlayer& player = *rig.player;
    player.PressPlay();

    int actions = 0;
    QTimer actor;
    actor.setInterval(3);
    QObject::connect(&actor, &QTimer::timeout, [&] {
        ++actions;
        switch (pick(10)) {
        case 0:
            player.PressPlay();
            break;
        case 1:
            player.PressPause();
            break;
        case 2:
            if (pick(4) == 0) { // stops are rarer, so that most of the run plays
                player.PressStop();
                player.ReleaseStop();
            }
            break;
        case 3:
            player.PressSkip();
            player.ReleaseSkip();
            break;
        case 4:
            player.OnPositionTracking();
            player.OnPositionReleased(pick(int(player.CurrentChannel().DurationMs()) + 200));
            break;
        case 5:
            player.OnPitchSlider(pick(4001));
            break;
        case 6:
            player.OnPanSlider(pick(201));
            break;
        case 7:
            player.OnMixLengthSlider(1 + pick(20));
            break;
        case 8: {
            EqualizerRecord eq {};
            for (auto& band : eq)
                band = static_cast<std::int8_t>(pick(256) - 128);
            player.SetEqualizer(eq);
            break;
        }
        default:
            if (rig.list.GetCount() < 10)
                rig.list.InsertSong(rig.list.GetCount(), *rig.songs[pick(int(rig.songs.GetSize()))]);
            break;
        }
    });
    actor.start();
    realTime.run(RealTimeLoop::stressMs());
    actor.stop();

    EXPECT_GT(actions, 0);
    EXPECT_GT(player.SongsStarted(), 0);
    // A stop at the end leaves both decks silent, whatever was going on.
    player.PressStop();
    player.ReleaseStop();
    for (Deck deck : { Deck::A, Deck::B }) {
        const CStreamBuffer* buffer = player.DeckChannel(deck).Buffer();
        EXPECT_TRUE(!buffer || !buffer->IsPlaying());
    }
    std::printf("%d random actions, %d songs started\n", actions, player.SongsStarted());
}
