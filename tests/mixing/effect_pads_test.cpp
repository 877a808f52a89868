// The sound-effect pads over the main player on a wav: card under virtual time: the
// music lowered while an effect sounds and back at full volume after it, a press that
// only stops, and the presses that do nothing.

#include "app/player/PlayerRig.h"

#include "audio/SoundBuffer.h"
#include "mixing/EffectPads.h"
#include "support/SongFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 44100;

// The main player with a long 440 Hz song and the pads; effects are 1 kHz and 550 Hz tones.
struct PadsRig : PlayerRig {
    PadsRig()
    {
        append(addSong(QStringLiteral("tone440_60s_stereo_44k"), QStringLiteral("music.mp3")));
        effect1k = addSong(QStringLiteral("tone1k_mono_44k"), QStringLiteral("horn.mp3"))->GetFullPath();
        effect550 = addSong(QStringLiteral("tone550_1s_stereo_44k"), QStringLiteral("bell.mp3"))->GetFullPath();
        pads.AssignEffect(1, effect1k);
        pads.AssignEffect(2, effect550);
    }
    int deckVolume() { return player->CurrentChannel().Buffer()->Volume(); }
    // The 440 Hz music's level over a tenth of a second from second s of the main card.
    double musicAt(const WavData& wav, double s) { return toneAmplitude(wav, 0, int(s * kRate), kRate / 10, 440); }

    QString effect1k;
    QString effect550;
    EffectPads pads { { clock, messages, output, settings, *player } };
};

} // namespace

TEST(EffectPads, AnEffectLowersTheCurrentDeckByAttAndTheMusicComesBackAtItsEnd)
{
    // Att 30 (the default), 0 (the top of the duck slider) and 100 (its bottom).
    for (const auto& [att, ducked] : { std::pair { 30, 70 }, std::pair { 0, 100 }, std::pair { 100, 0 } }) {
        PadsRig rig;
        rig.settings.Att = std::uint32_t(att);
        rig.player->PressPlay();
        rig.clock.advance(1000);
        ASSERT_EQ(rig.deckVolume(), 100);

        rig.pads.Press(1);
        EXPECT_TRUE(rig.pads.IsEffectOn());
        EXPECT_EQ(rig.deckVolume(), ducked) << "Att " << att;
        EXPECT_EQ(rig.pads.Channel().Buffer()->Volume(), 100);
        rig.clock.advance(1000);
        EXPECT_EQ(rig.deckVolume(), ducked);

        // The 2-second effect plays out: full volume again.
        rig.clock.advance(1500);
        EXPECT_FALSE(rig.pads.IsEffectOn());
        EXPECT_EQ(rig.deckVolume(), 100);
        rig.clock.advance(1000);

        // Heard: the effect over the music, the music lowered under it and back after it.
        const WavData wav = rig.mainOutput();
        const double before = rig.musicAt(wav, 0.7);
        const double under = rig.musicAt(wav, 1.8);
        const double after = rig.musicAt(wav, 4.0);
        EXPECT_GT(toneAmplitude(wav, 0, int(1.8 * kRate), kRate / 10, 1000), 5000);
        EXPECT_NEAR(after, before, before * 0.1);
        if (att == 30)
            EXPECT_NEAR(under / before, 0.46, 0.06); // volume 70: -6.7 dB
        else if (att == 100)
            EXPECT_LT(under, before * 0.01);
        else
            EXPECT_NEAR(under, before, before * 0.1);
    }
}

TEST(EffectPads, APressWhileAnEffectSoundsOnlyStopsIt)
{
    PadsRig rig;
    rig.player->PressPlay();
    rig.clock.advance(500);
    rig.pads.Press(1);
    rig.clock.advance(500);
    ASSERT_EQ(rig.deckVolume(), 70);

    // Pad 2 while pad 1's effect sounds: the effect stops, the music is back, and pad 2's
    // file was not started.
    rig.pads.Press(2);
    EXPECT_FALSE(rig.pads.IsEffectOn());
    EXPECT_EQ(rig.deckVolume(), 100);
    EXPECT_FALSE(rig.pads.Channel().Buffer()->IsPlaying());
    EXPECT_NEAR(int(rig.pads.Channel().DurationMs()), 2000, 60);
    rig.clock.advance(500);

    // The next press starts it.
    rig.pads.Press(2);
    EXPECT_TRUE(rig.pads.IsEffectOn());
    EXPECT_NEAR(int(rig.pads.Channel().DurationMs()), 1000, 60);
    rig.clock.advance(400);

    const WavData wav = rig.mainOutput();
    EXPECT_GT(toneAmplitude(wav, 0, int(0.8 * kRate), kRate / 10, 1000), 5000);
    EXPECT_LT(toneAmplitude(wav, 0, int(1.2 * kRate), kRate / 10, 1000), 200);
    EXPECT_LT(toneAmplitude(wav, 0, int(1.2 * kRate), kRate / 10, 550), 200);
    EXPECT_GT(toneAmplitude(wav, 0, int(1.6 * kRate), kRate / 10, 550), 5000);
}

TEST(EffectPads, PressesThatPlayNothingAndTheStoppedPlayer)
{
    PadsRig rig;
    rig.pads.AssignEffect(3, rig.home.dir() + QStringLiteral("/music/nowhere.mp3"));
    // Unassigned, a missing file, no such pad: nothing happens and nothing is said.
    for (int slot : { 16, 3, 0, 17 }) {
        rig.pads.Press(slot);
        EXPECT_FALSE(rig.pads.IsEffectOn()) << slot;
    }
    EXPECT_EQ(rig.pads.EffectPath(16), QStringLiteral("Empty"));
    EXPECT_TRUE(rig.messages.shown.isEmpty());
    EXPECT_FALSE(rig.pads.AssignEffect(17, rig.effect1k));

    // The player stopped: the effect plays and the deck keeps its volume.
    rig.player->PressPlay();
    rig.clock.advance(300);
    rig.player->PressStop();
    rig.pads.Press(1);
    EXPECT_TRUE(rig.pads.IsEffectOn());
    EXPECT_EQ(rig.deckVolume(), 100);
    rig.clock.advance(2500);
    EXPECT_FALSE(rig.pads.IsEffectOn());
    EXPECT_EQ(rig.deckVolume(), 100);
}

TEST(EffectPads, AWavOneShotPlaysOverTheMusicAtItsOwnRate)
{
    PadsRig rig;
    // The usual effect sample: a short mono WAV, here at 48 kHz (the card runs at 44.1).
    const QString shot = rig.home.file(QStringLiteral("airhorn.wav"));
    ASSERT_TRUE(writeSongFile(shot, { SongFormat::Wav, SampleCoding::Pcm16, 48000, 1, 24000 }, sineSignal(1000, 48000, 0.5f)));
    ASSERT_TRUE(rig.pads.AssignEffect(3, shot));
    rig.player->PressPlay();
    rig.clock.advance(1000);
    rig.pads.Press(3);
    EXPECT_TRUE(rig.pads.IsEffectOn());
    EXPECT_EQ(rig.deckVolume(), 70);
    rig.clock.advance(1500);
    EXPECT_FALSE(rig.pads.IsEffectOn());
    EXPECT_EQ(rig.deckVolume(), 100);
    EXPECT_TRUE(rig.messages.texts().isEmpty());

    const WavData wav = rig.mainOutput();
    // The half second of 1 kHz, at 1 kHz (not 0.92 kHz, as a 48 kHz file taken for a
    // 44.1 kHz one would sound), from the press on.
    EXPECT_GT(toneAmplitude(wav, 0, int(1.1 * kRate), kRate / 10, 1000), 5000);
    EXPECT_NEAR(zeroCrossingFrequency(wav, 1, int(1.1 * kRate), kRate / 4), 1000, 30);
    EXPECT_LT(toneAmplitude(wav, 0, int(1.8 * kRate), kRate / 10, 1000), 100);
}
