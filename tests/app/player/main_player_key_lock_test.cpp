// The KeyLock option on the main player's decks: taken as each song opens, and at once
// after the configuration dialog (ApplyKeyLock).

#include "PlayerRig.h"

#include <gtest/gtest.h>

TEST(MainPlayer, TheDecksKeepTheKeyAsTheKeyLockOptionSaysFromTheStartOrAtOnce)
{
    for (const bool keyLock : { true, false }) {
        SCOPED_TRACE(keyLock ? "on, then off" : "off, then on");
        PlayerRig rig;
        rig.settings.KeyLock = keyLock;
        rig.append(rig.addSong("tone440_stereo_44k", "a.mp3"));
        rig.player->PressPlay();
        rig.player->OnPitchSlider(1000); // 10 % faster
        EXPECT_EQ(rig.player->DeckChannel(Deck::A).KeyLock(), keyLock);
        rig.clock.advance(1000);
        rig.settings.KeyLock = !keyLock;
        rig.player->ApplyKeyLock();
        rig.clock.advance(1500);

        // Heard once the deck has played what it had buffered (turned on: up to 0.8 s).
        const WavData wav = rig.mainOutput();
        const double locked = 440, turntable = 484;
        const double before = zeroCrossingFrequency(wav, 0, 13230, 26460);
        const double after = zeroCrossingFrequency(wav, 0, 83790, 22050);
        EXPECT_NEAR(before, keyLock ? locked : turntable, 2.0);
        EXPECT_NEAR(after, keyLock ? turntable : locked, 2.0);
    }
}
