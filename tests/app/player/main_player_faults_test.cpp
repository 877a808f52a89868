// Faults from outside the player: a sound card lost mid-song, a library renumbered by a
// scan while songs wait on the play list, and a recording longer than 4 GiB of PCM.

#include "PlayerRig.h"

#include "audio/SoundBuffer.h"
#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QString kCardLost = QStringLiteral(
    "The main sound card stopped playing. It may have been unplugged, or another program may have taken it. The main "
    "player has stopped.");

} // namespace

TEST(MainPlayerFaults, ALostCardStopsThePlayerAndIsToldOnce)
{
    struct Case {
        const char* what;
        bool duringMix; // both decks play on the card when it goes
    };
    const Case cases[] = { { "in the middle of a song", false }, { "in the middle of a mix", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.settings.RandomListFill = false;
        rig.append(rig.addSong("tone_60s_stereo_44k_vbr", "a.mp3"));
        rig.append(rig.addSong("tone440_60s_stereo_44k", "b.mp3"));
        rig.append(rig.addSong("tone770_20s_stereo_44k", "c.mp3"));
        rig.player->PressPlay();
        rig.player->OnPositionTracking();
        rig.player->OnPositionReleased(50000);
        if (c.duringMix)
            ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.player->Mix().Column() >= 60; }, 10000, 10));
        else
            rig.clock.advance(1000);
        const int queued = rig.list.GetCount();

        rig.cards->fail(QStringLiteral("null:1"));
        rig.clock.advance(5000);
        ASSERT_EQ(rig.messages.texts(), QStringList { kCardLost });
        EXPECT_EQ(rig.messages.shown[0].icon, MsgIcon::Error);
        EXPECT_FALSE(rig.player->m_bPlayerOn);
        EXPECT_FALSE(rig.player->IsMixing());
        EXPECT_FALSE(rig.player->m_bPlayLit);
        EXPECT_FALSE(rig.view.buttons[int(TransportButton::Play)]);
        EXPECT_EQ(rig.view.statuses.last(), "Stopped");
        EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
        EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::B));
        EXPECT_EQ(rig.list.GetCount(), queued); // no song was used up on a dead card

        // Play on the dead card asks for another one, and takes nothing off the list.
        rig.messages.answers.enqueue(MsgAnswer::No);
        rig.player->PressPlay();
        ASSERT_EQ(rig.messages.shown.size(), 2);
        EXPECT_TRUE(rig.messages.shown[1].text.startsWith("There is no soundcard assigned to the main device"));
        EXPECT_FALSE(rig.player->m_bPlayerOn);
        EXPECT_EQ(rig.list.GetCount(), queued);
        rig.clock.advance(5000);
        EXPECT_EQ(rig.messages.shown.size(), 2);
    }
}

TEST(MainPlayerFaults, ASongQueuedBeforeAScanPlaysTheFileItNamed)
{
    // The library is scanned again while songs wait on the play list; the scan numbers
    // the songs afresh and a new file sorts first, so every identifier now names the
    // song before.
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    const QString music = rig.home.dir() + QStringLiteral("/scanned/");
    QDir().mkpath(music);
    QFile::copy(fixturePath("tone440_stereo_44k"), music + QStringLiteral("b.mp3"));
    QFile::copy(fixturePath("tone770_20s_stereo_44k"), music + QStringLiteral("c.mp3"));
    SongLibrary library(rig.clock, rig.messages, rig.home.paths());
    const auto scan = [&] {
        bool done = false;
        ASSERT_TRUE(library.ScanDrives(planScan({ music }, {}, {}, [](const MountEntry&) { return false; }), {},
                                       [&] { done = true; }));
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return done; }, 5000));
    };
    scan();
    ASSERT_EQ(library.m_arrSongs.GetSize(), 2);
    MainPlayer player({ rig.clock, rig.messages, rig.output, library.m_arrSongs, rig.queue, rig.settings, rig.curves,
                        rig.view });
    const CSongRecord* c = library.m_arrSongs.FindByPath(music + QStringLiteral("c.mp3"));
    ASSERT_EQ(c->GetSongId(), 1);
    rig.list.InsertSong(0, *c);

    QFile::copy(fixturePath("tone1k_mono_44k"), music + QStringLiteral("a.mp3"));
    ASSERT_TRUE(library.ConfirmRefresh());
    scan();
    ASSERT_EQ(library.m_arrSongs.FindById(1)->GetFileName(), "b.mp3");

    player.PressPlay();
    ASSERT_EQ(rig.view.started, QStringList { music + QStringLiteral("c.mp3") });
    EXPECT_EQ(player.NowPlayingName(), "c.mp3");
    rig.clock.advance(1000);
    EXPECT_GT(toneAmplitude(rig.mainOutput(), 0, 22050, 8820, 770), 8000.0);
}

namespace {

// A silent MPEG-1 Layer III stream of `frames` frames: 44.1 kHz stereo at 32 kbit/s,
// 104 bytes a frame, every one with empty side information and no reservoir, so the
// decoder needs nothing from the one before.  Encoding hours of audio would take far
// longer than writing them.
bool writeSilentMp3(const QString& path, qint64 frames)
{
    QByteArray frame(104, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb); // MPEG-1, Layer III, no CRC
    frame[2] = char(0x10); // 32 kbit/s, 44.1 kHz, no padding
    frame[3] = char(0x00); // stereo
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 perPiece = 10000;
    const QByteArray piece = frame.repeated(perPiece);
    for (qint64 written = 0; written < frames; written += perPiece) {
        const QByteArray bytes = frames - written >= perPiece ? piece : frame.repeated(frames - written);
        if (file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

TEST(MainPlayerFaults, ASevenHourRecordingPlaysToItsEndAndShowsItsLength)
{
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    // 7 hours: 25,200 s x 44,100 / 1,152 samples a frame, rounded up.
    const qint64 frames = 964688;
    const std::uint32_t lengthMs = std::uint32_t(frames * 1152 * 1000 / 44100);
    const QString path = rig.home.file(QStringLiteral("night.mp3"));
    ASSERT_TRUE(writeSilentMp3(path, frames));
    PlayListEntry entry;
    entry.text = path;
    rig.list.InsertEntry(0, entry);

    rig.player->PressPlay();
    CPlayerChannel& deck = rig.player->DeckChannel(Deck::A);
    ASSERT_TRUE(deck.IsLoaded());
    EXPECT_EQ(deck.DurationMs(), lengthMs);
    EXPECT_EQ(rig.view.positionRange, int(lengthMs));

    // Four seconds before the end: past 4 GiB of PCM.
    rig.player->OnPositionTracking();
    rig.player->OnPositionReleased(int(lengthMs - 4000));
    rig.clock.advance(1000);
    EXPECT_GT(deck.Played(), SongBytes(1) << 32);
    EXPECT_EQ(deck.Played() / 176400, (lengthMs - 3000) / 1000);
    EXPECT_EQ(rig.view.elapsed[0], 419); // minutes
    EXPECT_EQ(rig.view.remaining[0] * 60 + rig.view.remaining[1], 3);
    EXPECT_EQ(rig.view.position / 1000, int(lengthMs - 3000) / 1000);
    EXPECT_TRUE(rig.player->m_bPlayerOn);

    // It ends when its last three seconds have played, not before.
    const std::int64_t from = rig.clock.nowMs();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn; }, 6000, 20));
    EXPECT_GE(rig.clock.nowMs() - from, 2900);
    EXPECT_EQ(rig.view.statuses.last(), "Stopped");
}
