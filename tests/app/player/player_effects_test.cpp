// The equalizer and the effect plug-ins heard on the main player's wav: card: the gain
// of a band, the record in force live and for later songs, and real LADSPA plug-ins
// chosen as the plug-in dialog chooses them.

#include "PlayerRig.h"

#include "effects/DspModuleChooser.h"
#include "effects/EqualizerBands.h"
#include "effects/LadspaHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;

EqualizerRecord sliderAtTop(int slider)
{
    EqSliderPositions positions {};
    positions[std::size_t(slider)] = -50;
    return eqRecordFromSliders(positions);
}

// A chooser over a folder with copies of these system plug-ins, driving the rig's player.
struct PluginChoice {
    PluginChoice(PlayerRig& rig, std::initializer_list<const char*> names)
        : rig(rig)
    {
        for (const char* name : names)
            EXPECT_TRUE(QFile::copy(QStringLiteral("/usr/lib/ladspa/") + QLatin1String(name),
                                    folder.filePath(QLatin1String(name))));
    }
    // Opens the dialog's logic, picks list row `row` (0: "(none)") and closes with
    // "Close"; returns the module the row started, if any.
    LadspaModule* choose(int row, const std::function<void(LadspaModule&)>& configure = {})
    {
        DspModuleChooser::Hooks hooks;
        hooks.activeModule = [this] { return rig.player->DspModule(); };
        hooks.setActiveModule = [this](DspFilter* module) { rig.player->SetDspFilter(module); };
        hooks.songRate = [] { return kRate; };
        DspModuleChooser chooser(host, rig.messages, std::move(hooks));
        chooser.Open();
        chooser.SelectListRow(row);
        LadspaModule* module = chooser.Configure();
        if (module && configure)
            configure(*module);
        chooser.Close();
        return module;
    }

    PlayerRig& rig;
    QTemporaryDir folder;
    LadspaHost host { { folder.path() } };
};

} // namespace

TEST(PlayerEqualizer, TheTopOfTheSixtyHertzSliderRaisesALowToneByTwelveDecibelsOnly)
{
    struct Case {
        const char* fixture;
        double hz; // left; the right channel holds 1.5 x hz
        double gain;
    };
    // 60 and 90 Hz lie in the lowest band (0 to 689 Hz at 44.1 kHz); 5 and 7.5 kHz well above.
    const Case cases[] = {
        { "tone60_stereo_44k", 60, std::pow(10.0, 12.0 / 20) },
        { "tone5k_stereo_44k", 5000, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto levels = [&](const EqualizerRecord& record) {
            PlayerRig rig;
            rig.player->SetEqualizer(record);
            rig.append(rig.addSong(QString::fromLatin1(c.fixture), QStringLiteral("tone.mp3")));
            rig.player->PressPlay();
            rig.clock.advance(2000);
            const WavData wav = rig.mainOutput();
            // One second from 0.5 s in: whole periods of every tone here.
            return std::pair { toneAmplitude(wav, 0, kRate / 2, kRate, c.hz),
                               toneAmplitude(wav, 1, kRate / 2, kRate, 1.5 * c.hz) };
        };
        const auto [flatLeft, flatRight] = levels({});
        const auto [left, right] = levels(sliderAtTop(0));
        EXPECT_GT(flatLeft, 3000.0);
        EXPECT_NEAR(20 * std::log10(left / flatLeft), 20 * std::log10(c.gain), 0.1);
        EXPECT_NEAR(20 * std::log10(right / flatRight), 20 * std::log10(c.gain), 0.1);
    }
}

TEST(PlayerEqualizer, AChangeReachesThePlayingSongAndStaysForTheNextFromItsFirstBlock)
{
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    rig.append(rig.addSong("tone60_stereo_44k", "first.mp3"));
    rig.append(rig.addSong("tone60_stereo_44k", "second.mp3"));
    rig.player->PressPlay();
    rig.clock.advance(1000);
    rig.player->SetEqualizer(sliderAtTop(0));
    EXPECT_EQ(rig.player->Equalizer(), sliderAtTop(0));
    rig.clock.advance(1500); // the buffer's second of flat sound has played out
    rig.player->PressStop();
    rig.player->ReleaseStop();
    rig.clock.advance(500);
    rig.player->PressPlay();
    rig.clock.advance(1000);

    const WavData wav = rig.mainOutput();
    const double flat = toneAmplitude(wav, 0, kRate / 4, kRate / 2, 60);
    const double live = toneAmplitude(wav, 0, 2 * kRate, kRate / 5, 60);
    // The second song from its first sound on: its first 100 ms (six periods).
    const int start = firstAbove(wav, 1000, int(2.6 * kRate));
    ASSERT_GT(start, 0);
    const double next = toneAmplitude(wav, 0, start, kRate / 10, 60);
    EXPECT_GT(flat, 3000.0);
    EXPECT_NEAR(live / flat, 3.98, 0.15);
    EXPECT_NEAR(next / flat, 3.98, 0.25);
}

TEST(PlayerPlugins, AnAmplifierChangesTheLevelOfThePlayingSongAndNoneRemovesIt)
{
    PlayerRig rig;
    rig.append(rig.addSong("tone440_60s_stereo_44k", "long.mp3"));
    rig.player->PressPlay();
    rig.clock.advance(1000);
    PluginChoice plugins(rig, { "amp_1181.so" });
    LadspaModule* amp = plugins.choose(1, [](LadspaModule& m) { m.SetControlValue(0, -6.0206f); });
    ASSERT_TRUE(amp);
    EXPECT_EQ(rig.player->DspModule(), amp);
    rig.clock.advance(2000);
    plugins.choose(0); // "(none)"
    EXPECT_EQ(rig.player->DspModule(), nullptr);
    EXPECT_FALSE(amp->IsInitialised());
    rig.clock.advance(2000);

    const WavData wav = rig.mainOutput();
    const double before = toneAmplitude(wav, 0, kRate / 4, kRate / 2, 440);
    const double with = toneAmplitude(wav, 0, 2 * kRate, kRate / 2, 440);
    const double withRight = toneAmplitude(wav, 1, 2 * kRate, kRate / 2, 660);
    const double after = toneAmplitude(wav, 0, 4 * kRate, kRate / 2, 440);
    EXPECT_GT(before, 15000.0);
    EXPECT_NEAR(with / before, 0.5, 0.02);
    EXPECT_NEAR(withRight / before, 0.5, 0.02);
    EXPECT_NEAR(after / before, 1.0, 0.02);
}

TEST(PlayerPlugins, ADelayChosenBeforePlayEchoesTheSongFromItsStart)
{
    PlayerRig rig;
    PluginChoice plugins(rig, { "delay.so" });
    LadspaModule* delay = plugins.choose(1, [](LadspaModule& m) {
        m.SetControlValue(0, 0.1f); // seconds
        m.SetControlValue(1, 0.5f); // half dry, half wet
    });
    ASSERT_TRUE(delay);
    rig.append(rig.addSong("click_stereo_44k", "click.mp3"));
    rig.player->PressPlay();
    rig.clock.advance(1500);

    // The click (0.9 of full scale at 0.68 s) comes out at half its level, and again
    // 0.1 s (4410 frames) later.
    const WavData wav = rig.mainOutput();
    const int click = firstAbove(wav, 6000);
    ASSERT_GT(click, 0);
    EXPECT_NEAR(peak(wav, 0, click - 20, 40), 0.45 * 32767, 0.1 * 32767);
    EXPECT_LT(peak(wav, 0, click + 100, 4200), 1000);
    EXPECT_NEAR(peak(wav, 0, click + 4410 - 20, 40), 0.45 * 32767, 0.1 * 32767);
}
