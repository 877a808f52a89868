/*
 * Checks the slider and time arithmetic of the transport functions against tables, then drives a
 * whole player through its buttons. Each player test builds a PlayerRig of its own, so no deck,
 * list or setting carries over to the next test. Songs and settings go in first, then Play is
 * pressed, and the effects of a press are read straight away from the player's flags, the list,
 * the recorded view and the messages. Playing time passes only when the test moves the rig's
 * clock, after which deck progress or the recorded card output can be checked.
 */
#include "PlayerRig.h"

#include "app/player/TransportMath.h"
#include "audio/SoundBuffer.h"

#include <gtest/gtest.h>

TEST(TransportMath, PitchSliderGivesRateAndDisplay)
{
    struct Case {
        int position;
        int frequency;
        double display;
    };
    // 2000 is the centre, and lower positions play faster. One step is a ten-thousandth of the
    // rate, 4.41 Hz here, and 0.008 on the display: position 1999 gives 44104.41, expected as
    // 44104.
    const Case cases[] = {
        { 2000, 44100, 0.0 }, { 1000, 48510, 8.0 }, { 0, 52920, 16.0 }, { 4000, 35280, -16.0 }, { 1999, 44104, 0.008 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transport::pitchFrequency(44100, c.position), c.frequency) << c.position;
        EXPECT_DOUBLE_EQ(transport::pitchDisplay(c.position), c.display) << c.position;
    }
}

TEST(TransportMath, RemainingSecondsIgnoreHundredths)
{
    struct Case {
        std::uint32_t length, elapsed;
        int remaining;
    };
    // Both times are cut to whole seconds before they are subtracted. With 200000 and 193990 that
    // is 200 - 193 = 7, although only 6.01 s are left; 61500 and 59999 give 61 - 59 = 2.
    const Case cases[] = { { 200000, 0, 200 }, { 200000, 193990, 7 }, { 200000, 194000, 6 }, { 200990, 194000, 6 }, { 61500, 59999, 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(transport::remainingSeconds(c.length, c.elapsed), c.remaining) << c.length << " " << c.elapsed;
    // 754321 ms is 12 min and 34 s with 321 ms over, which is cut to 32 hundredths.
    EXPECT_EQ(transport::timeParts(754321), (transport::TimeParts { 12, 34, 32 }));
}

TEST(MainPlayer, PlayStartsTheFrontSongOnDeckAAndTakesItOffTheList)
{
    PlayerRig rig;
    const CSongRecord* first = rig.addSong("tone440_stereo_44k", "first.mp3");
    rig.append(first);
    rig.append(rig.addSong("tone440_stereo_48k", "second.mp3"));

    rig.player->PressPlay();
    EXPECT_TRUE(rig.player->m_bCurrentDeckA);
    EXPECT_TRUE(rig.player->m_bPlayerOn);
    EXPECT_TRUE(rig.player->DeckChannel(Deck::A).IsLoaded());
    EXPECT_EQ(rig.list.GetCount(), 1);
    EXPECT_EQ(rig.view.started, QStringList { first->GetFullPath() });
    EXPECT_EQ(rig.view.statuses.last(), "Playing");
    EXPECT_TRUE(rig.view.slidersEnabled);

    // A second press does nothing more.
    rig.player->PressPlay();
    EXPECT_TRUE(rig.player->m_bCurrentDeckA);
    EXPECT_EQ(rig.list.GetCount(), 1);

    rig.clock.advance(1000);
    const WavData wav = rig.mainOutput();
    // Measured from half a second in, clear of the start; at 44.1 kHz the 8820 frames are 0.2 s,
    // or 88 whole periods of 440 Hz.
    EXPECT_GT(toneAmplitude(wav, 0, 22050, 8820, 440), 8000.0);
    // The displays follow the deck: about one second in.
    const int shownMs = rig.view.elapsed[1] * 1000 + rig.view.elapsed[2] * 10;
    // The displays may lag the clock by up to 100 ms, because they change on deck timer ticks, but
    // they may not run ahead of it.
    EXPECT_GE(shownMs, 900);
    EXPECT_LE(shownMs, 1000);
    // The slider position is in milliseconds while the display stops at hundredths, so both are
    // compared in hundredths.
    EXPECT_EQ(rig.view.position / 10, shownMs / 10);
}

TEST(MainPlayer, PlayWithAnEmptyListFillsItAndStartsDeckA)
{
    PlayerRig rig;
    // The song is added but not appended, so the list is empty when Play is pressed and the player
    // has to fill it by itself.
    rig.addSong("tone440_stereo_44k", "only.mp3");
    rig.player->PressPlay();
    EXPECT_TRUE(rig.player->m_bCurrentDeckA);
    EXPECT_TRUE(rig.player->DeckChannel(Deck::A).IsLoaded());
    EXPECT_EQ(rig.player->NowPlayingName(), "only.mp3");
}

TEST(MainPlayer, PauseThenPlayResumesAtTheSamePlace)
{
    PlayerRig rig;
    rig.append(rig.addSong("ramp_60s_stereo_44k", "long.mp3"));
    rig.player->PressPlay();
    rig.clock.advance(1000);
    rig.player->PressPause();
    EXPECT_TRUE(rig.player->m_bPaused);
    EXPECT_EQ(rig.view.statuses.last(), "Paused");
    const PcmBytes pausedAt = rig.player->DeckChannel(Deck::A).Played();
    rig.clock.advance(1000);
    // The clock ran on for another second, yet the byte count must be exactly the same.
    EXPECT_EQ(rig.player->DeckChannel(Deck::A).Played(), pausedAt);

    rig.player->PressPlay();
    EXPECT_FALSE(rig.player->m_bPaused);
    EXPECT_TRUE(rig.player->m_bCurrentDeckA); // the same song, not the next
    rig.clock.advance(500);
    EXPECT_GT(rig.player->DeckChannel(Deck::A).Played(), pausedAt);
}

TEST(MainPlayer, PauseStopPlayTakesTheNextSong)
{
    PlayerRig rig;
    // Keeps the list to the two songs appended here; a random refill would break the check for an
    // empty list at the end.
    rig.settings.RandomListFill = false;
    rig.append(rig.addSong("ramp_60s_stereo_44k", "a.mp3"));
    const CSongRecord* second = rig.addSong("tone440_stereo_44k", "b.mp3");
    rig.append(second);
    rig.player->PressPlay();
    rig.clock.advance(300);
    rig.player->PressPause();
    rig.player->PressStop();
    rig.player->ReleaseStop();
    EXPECT_FALSE(rig.player->m_bPauseLit);
    EXPECT_EQ(rig.view.statuses.last(), "Stopped");

    rig.player->PressPlay();
    // Stop ended the pause, so this Play is a new start rather than a resume: it takes the next
    // song and puts it on the other deck.
    EXPECT_FALSE(rig.player->m_bCurrentDeckA);
    EXPECT_EQ(rig.view.started.last(), second->GetFullPath());
    EXPECT_TRUE(rig.list.IsEmpty());
}

TEST(MainPlayer, AMissingFileIsReportedAndTakenOffTheList)
{
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    PlayListEntry missing;
    missing.text = "/nowhere/gone.mp3";
    rig.list.InsertEntry(0, missing);
    rig.player->PressPlay();
    // Must be an ASSERT, since the next check indexes the first message.
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_EQ(rig.messages.shown[0].text,
              "/nowhere/gone.mp3 could not be found.This is probably\nthe result of mp3's being renamed, moved, or "
              "removed. Please click\n the refresh button to make sure your mp3 database is up to date.");
    EXPECT_TRUE(rig.list.IsEmpty());
    EXPECT_FALSE(rig.player->m_bPlayLit); // the emulated Stop click
    EXPECT_FALSE(rig.player->m_bCurrentDeckA);
}

TEST(MainPlayer, NoMainCardAsksToAssignOne)
{
    PlayerRig rig(QStringLiteral("no such card"));
    // Drops whatever was shown while the rig was built without its card, so that only messages
    // from Play count.
    rig.messages.shown.clear();
    // The answer has to be queued before Play, which asks the question during the press; Yes is
    // what opens the configuration.
    rig.messages.answers.enqueue(MsgAnswer::Yes);
    rig.append(rig.addSong("tone440_stereo_44k", "a.mp3"));
    rig.player->PressPlay();
    ASSERT_FALSE(rig.messages.shown.isEmpty());
    EXPECT_EQ(rig.messages.shown.last().caption, "Error");
    EXPECT_TRUE(rig.messages.shown.last().text.startsWith("There is no soundcard assigned to the main device"));
    EXPECT_EQ(rig.view.configurationOpened, 1);
    EXPECT_FALSE(rig.player->m_bPlayerOn);
    // The song was not used up by the failed start and still waits on the list.
    EXPECT_EQ(rig.list.GetCount(), 1);
}

TEST(MainPlayer, PitchSliderSetsTheCurrentDecksRate)
{
    PlayerRig rig;
    rig.append(rig.addSong("tone440_stereo_44k", "a.mp3"));
    rig.player->PressPlay();
    rig.player->OnPitchSlider(1000);
    EXPECT_EQ(rig.player->DeckChannel(Deck::A).Buffer()->Frequency(), 48510u);
    EXPECT_DOUBLE_EQ(rig.view.pitch, 8.0);
}

TEST(MainPlayer, TheSongEndStopsThePlayerAndLatchesPause)
{
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    rig.append(rig.addSong("tone440_stereo_44k", "a.mp3"));
    // Set before Play, so the song simply runs to its end with no mix. It lasts 3 s, well inside
    // the 5 s limit below.
    rig.settings.AutoMix = false;
    rig.player->PressPlay();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn; }, 5000, 20));
    EXPECT_FALSE(rig.player->m_bPlayLit);
    EXPECT_TRUE(rig.player->m_bPauseLit);
    EXPECT_EQ(rig.view.statuses.last(), "Stopped");
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
    EXPECT_EQ(rig.view.remaining, (std::array<int, 3> { 0, 0, 0 }));
}

TEST(MainPlayer, TheMixStartsWhenSixSecondsRemainAndHandsOverToTheOtherDeck)
{
    PlayerRig rig;
    rig.append(rig.addSong("tone_60s_stereo_44k_vbr", "a.mp3"));
    const CSongRecord* next = rig.addSong("ramp_60s_stereo_44k", "b.mp3");
    rig.append(next);
    rig.player->PressPlay();
    rig.player->OnPositionTracking();
    // Leaves about 10 s of the 60 s song, so the mix point is some 4 s away and the 6 s limit
    // covers it.
    rig.player->OnPositionReleased(50000);
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.player->IsMixing(); }, 6000, 10));
    // Read within 10 ms of the mix starting, as the clock moves in steps of that size; hundredths
    // are left out.
    EXPECT_EQ(rig.view.remaining[0] * 60 + rig.view.remaining[1], 6);

    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->IsMixing(); }, 10000, 10));
    EXPECT_FALSE(rig.player->m_bCurrentDeckA);
    EXPECT_EQ(rig.view.started.last(), next->GetFullPath());
    EXPECT_FALSE(rig.player->DeckChannel(Deck::A).Buffer()->IsPlaying());
    EXPECT_TRUE(rig.player->DeckChannel(Deck::B).Buffer()->IsPlaying());
    // The mix brought this deck up along a curve, so it must have arrived at full volume by the
    // time the mix is over.
    EXPECT_EQ(rig.player->DeckChannel(Deck::B).Buffer()->Volume(), 100);
    EXPECT_TRUE(rig.player->m_bPlayerOn);
}
