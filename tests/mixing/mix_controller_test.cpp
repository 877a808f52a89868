// The automatic mix, step by step on virtual time, against a recording main player.

#include "RecordingHost.h"

#include "mixing/CrossfadeModel.h"
#include "mixing/MixArithmetic.h"
#include "mixing/MixController.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// The state of both decks after one step.
struct Step {
    int volA = 0, volB = 0;
    bool playA = false, playB = false;
    bool currentA = true;
};

class MixTest : public ::testing::Test {
protected:
    // Runs n steps of the current period and records the decks after each.
    QList<Step> runSteps(int n)
    {
        QList<Step> steps;
        for (int i = 0; i < n; ++i) {
            clock.advance(mix.MixStep());
            const auto& a = host.deck(Deck::A);
            const auto& b = host.deck(Deck::B);
            steps.append({ a.volume, b.volume, a.playing, b.playing, host.currentA });
        }
        return steps;
    }

    template <typename Pred>
    static int firstStep(const QList<Step>& steps, Pred pred, int from = 0)
    {
        for (int i = from; i < steps.size(); ++i)
            if (pred(steps[i]))
                return i;
        return -1;
    }

    int whitePixels() const
    {
        const QImage& img = panel.CurveImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == crossfade::kProgressColour;
        return n;
    }

    TestHome home;
    SettingsStore store { home.paths().settingsFile() };
    AppSettings settings; // StartMixTime 6, AutoMix and PitchMatch on
    CrossfadeModel panel { store };
    VirtualClock clock;
    RecordingHost host;
    MixController mix { panel, clock, host, settings };
};

} // namespace

TEST_F(MixTest, DefaultSettingsWithPresetThree)
{
    EXPECT_EQ(panel.Preset(), 3);
    EXPECT_EQ(mix.MixStep(), 26);
    EXPECT_FALSE(mix.CheckAutoStart(7, 8));
    ASSERT_TRUE(mix.CheckAutoStart(6, 7));
    EXPECT_TRUE(mix.IsMixing());
    EXPECT_TRUE(host.statuses.isEmpty()); // the first "Mixing" comes after 500 ms

    const QList<Step> steps = runSteps(mix::kSteps);
    EXPECT_EQ(clock.nowMs(), 142 * 26);

    // The next song starts on the idle deck B within the first steps, silent, and rises.
    const int load = firstStep(steps, [](const Step& s) { return !s.currentA; });
    EXPECT_GE(load, 0);
    EXPECT_LE(load, 3);
    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(host.randomFills, 1);
    EXPECT_LE(steps[load].volB, 5);
    const int bFull = firstStep(steps, [](const Step& s) { return s.volB == 100; }, load);
    EXPECT_NEAR(bFull, 40, 3);
    for (int i = load + 1; i <= bFull; ++i)
        EXPECT_GE(steps[i].volB, steps[i - 1].volB) << "column " << i;

    // The current song keeps full volume until about column 104 and fades out by 139,
    // where it is stopped (and its volume reset for the next song it plays).
    const int aFades = firstStep(steps, [](const Step& s) { return s.volA < 100; });
    EXPECT_NEAR(aFades, 104, 3);
    const int aStopped = firstStep(steps, [](const Step& s) { return !s.playA; });
    EXPECT_NEAR(aStopped, 139, 2);
    for (int i = aFades + 1; i < aStopped; ++i)
        EXPECT_LE(steps[i].volA, steps[i - 1].volA) << "column " << i;
    EXPECT_LE(steps[aStopped - 1].volA, 5);
    EXPECT_EQ(steps[aStopped].volA, 100);
    EXPECT_TRUE(steps[aStopped].playB);

    // The end: "Playing", both decks at full volume, the new song current and running.
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_EQ(mix.Column(), 0);
    EXPECT_EQ(host.statuses.back(), "Playing");
    EXPECT_EQ(host.statusColors.back(), statusColors());
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
    EXPECT_EQ(host.deck(Deck::B).volume, 100);
    EXPECT_FALSE(host.deck(Deck::A).playing);
    EXPECT_TRUE(host.deck(Deck::B).playing);
    EXPECT_FALSE(host.pauseLit);
    EXPECT_FALSE(host.deck(Deck::A).timerRunning); // the outgoing deck's display stopped
    EXPECT_TRUE(host.deck(Deck::B).timerRunning);
    EXPECT_EQ(clock.activeTimers(), 0);
    EXPECT_EQ(whitePixels(), 0); // the last step is past the last column
}

TEST_F(MixTest, MixingFlashesYellowAndRedEveryHalfSecond)
{
    settings.StartMixTime = 22; // long mix: 133 ms steps, 18.9 s
    MixController longMix(panel, clock, host, settings);
    EXPECT_EQ(longMix.MixStep(), 133);
    ASSERT_TRUE(longMix.StartMix());
    clock.advance(499);
    EXPECT_TRUE(host.statuses.isEmpty());
    clock.advance(1);
    clock.advance(1000);
    ASSERT_EQ(host.statuses, QStringList({ "Mixing", "Mixing", "Mixing" }));
    EXPECT_EQ(host.statusColors[0], statusColors());   // yellow text
    EXPECT_EQ(host.statusColors[1], flashOffColors()); // red text
    EXPECT_EQ(host.statusColors[2], statusColors());
    EXPECT_TRUE(host.pauseLit);
}

TEST_F(MixTest, HardCutWithPresetOne)
{
    panel.ApplyPreset(1);
    ASSERT_TRUE(mix.StartMix());
    const QList<Step> steps = runSteps(mix::kSteps);

    // The current song drops to 0 at the blue vertical line and keeps running silently.
    const int aSilent = firstStep(steps, [](const Step& s) { return s.volA == 0; });
    EXPECT_NEAR(aSilent, 68, 1);
    EXPECT_EQ(steps[aSilent - 1].volA, 100);
    EXPECT_TRUE(steps[aSilent].playA);

    // The next song starts silent at the red line, where the current one is stopped.
    const int load = firstStep(steps, [](const Step& s) { return !s.currentA; });
    EXPECT_NEAR(load, 72, 1);
    EXPECT_TRUE(steps[load - 1].playA);
    EXPECT_FALSE(steps[load].playA);
    EXPECT_EQ(steps[load].volB, 0);
    const int bFull = firstStep(steps, [](const Step& s) { return s.volB == 100; }, load);
    EXPECT_NEAR(bFull, 75, 1);
}

TEST_F(MixTest, SecondMixRunsFromDeckBBackToA)
{
    ASSERT_TRUE(mix.StartMix());
    runSteps(mix::kSteps);
    EXPECT_LE(mix.OutLastVolume(), 0); // kept from mix to mix
    EXPECT_TRUE(mix.NextStarted());

    ASSERT_TRUE(mix.StartMix());
    const QList<Step> steps = runSteps(mix::kSteps);
    // The outgoing deck B starts at full volume although the last mix ended at silence.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(steps[i].volB, 100) << "column " << i;
    const int load = firstStep(steps, [](const Step& s) { return s.currentA; });
    EXPECT_LE(load, 3);
    EXPECT_TRUE(host.currentA);
    EXPECT_TRUE(host.deck(Deck::A).playing);
    EXPECT_FALSE(host.deck(Deck::B).playing);
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
    EXPECT_EQ(host.deck(Deck::B).volume, 100);
}

TEST_F(MixTest, AutomaticStartNeedsTheMixPointAutoMixAndASong)
{
    struct Case {
        const char* what;
        int previous; // at the deck's previous tick, or where it was positioned
        int remaining;
        bool autoMix;
        int playList;
        bool starts;
        std::optional<std::uint32_t> nextSongMs = 180000;
    };
    // The default mix lasts 142 x 26 ms = 3692 ms.
    const Case cases[] = {
        { "all conditions met", 7, 6, true, 1, true },
        { "later in the same second", 6, 6, true, 1, true },
        { "one second early", 7, 7, true, 1, false },
        { "sought past the point", 5, 5, true, 1, false },
        { "passed while the thread was held up", 7, 5, true, 1, true },
        { "held up for longer", 40, 1, true, 1, true },
        { "past the point before and after", 5, 4, true, 1, false },
        { "AutoMix off", 7, 6, false, 1, false },
        { "passed, AutoMix off", 7, 5, false, 1, false },
        { "empty play list", 7, 6, true, 0, false },
        { "passed, empty play list", 7, 5, true, 0, false },
        { "a next song as long as the mix", 7, 6, true, 1, true, 3692 },
        { "a next song shorter than the mix", 7, 6, true, 1, false, 3691 },
        { "passed, a next song shorter than the mix", 7, 5, true, 1, false, 3691 },
        { "no playable song queued", 7, 6, true, 1, false, std::nullopt },
    };
    for (const Case& c : cases) {
        RecordingHost h;
        h.playList = c.playList;
        h.nextSongMs = c.nextSongMs;
        AppSettings s;
        s.AutoMix = c.autoMix;
        VirtualClock vc;
        MixController m(panel, vc, h, s);
        EXPECT_EQ(m.CheckAutoStart(c.remaining, c.previous), c.starts) << c.what;
        EXPECT_EQ(m.IsMixing(), c.starts) << c.what;
        EXPECT_EQ(vc.activeTimers(), c.starts ? 2 : 0) << c.what;
    }
}

TEST_F(MixTest, ANextSongTooShortForAMixIsAskedAboutOncePerMixPoint)
{
    host.nextSongMs = 1000;
    for (int tick = 0; tick < 20; ++tick) // a second of the deck's 50 ms timer
        EXPECT_FALSE(mix.CheckAutoStart(6, 6));
    EXPECT_EQ(host.nextSongAsked, 1);
    EXPECT_FALSE(mix.CheckAutoStart(5, 5));
    EXPECT_FALSE(mix.CheckAutoStart(6, 6)); // a new mix point (sought back)
    EXPECT_EQ(host.nextSongAsked, 2);
    // Skip still mixes into it.
    EXPECT_TRUE(mix.StartMix());
}

TEST_F(MixTest, AnOutgoingSongEndingBeforeTheNextCameInCutsToIt)
{
    panel.ApplyPreset(2); // the next song comes in at column 73
    ASSERT_TRUE(mix.StartMix());
    runSteps(20);
    ASSERT_FALSE(mix.IncomingStarted());
    ASSERT_TRUE(host.currentA);

    EXPECT_TRUE(mix.CutToNextSong());
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_EQ(host.loads, 1);
    EXPECT_FALSE(host.currentA);
    EXPECT_FALSE(host.deck(Deck::A).playing);
    EXPECT_TRUE(host.deck(Deck::B).playing);
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
    EXPECT_EQ(host.deck(Deck::B).volume, 100);
    EXPECT_EQ(host.statuses.last(), "Playing");
    EXPECT_EQ(host.mixesEnded, 1);
    EXPECT_EQ(clock.activeTimers(), 0);

    // With nothing to start, the mix still ends as an ordinary one.
    host.loadFails = true;
    ASSERT_TRUE(mix.StartMix());
    runSteps(20);
    EXPECT_FALSE(mix.CutToNextSong());
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_EQ(host.mixesEnded, 2);
}

TEST_F(MixTest, ManualStartWorksWithAutoMixOffAndNeverTwice)
{
    settings.AutoMix = false;
    EXPECT_FALSE(mix.CheckAutoStart(6, 6));
    EXPECT_TRUE(mix.StartMix());
    EXPECT_FALSE(mix.StartMix());
    EXPECT_FALSE(mix.CheckAutoStart(6, 6));
    EXPECT_EQ(clock.activeTimers(), 2);
}

TEST_F(MixTest, StopDuringAMix)
{
    ASSERT_TRUE(mix.StartMix());
    runSteps(50);
    EXPECT_GT(whitePixels(), 0);
    ASSERT_FALSE(host.currentA);

    mix.CancelMix();
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_EQ(mix.Column(), 0);
    EXPECT_FALSE(host.deck(Deck::A).playing);
    EXPECT_FALSE(host.deck(Deck::B).playing);
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
    EXPECT_EQ(host.deck(Deck::B).volume, 100);
    EXPECT_EQ(host.statuses.back(), "Stopped");
    EXPECT_FALSE(host.pauseLit);
    EXPECT_EQ(whitePixels(), 0);
    EXPECT_EQ(clock.activeTimers(), 0);
    const qsizetype shown = host.statuses.size();
    clock.advance(5000);
    EXPECT_EQ(host.statuses.size(), shown);

    // The next mix starts again from column 0.
    ASSERT_TRUE(mix.StartMix());
    runSteps(1);
    EXPECT_EQ(mix.Column(), 1);
    EXPECT_EQ(panel.CurveImage().pixel(0, 0), crossfade::kProgressColour);
}

TEST_F(MixTest, CancelWithoutAMixTouchesNothing)
{
    mix.CancelMix();
    EXPECT_TRUE(host.deck(Deck::A).playing);
    EXPECT_TRUE(host.statuses.isEmpty());
}

TEST_F(MixTest, BlueEndDraggedBehindTheMixHoldsTheVolumeThenStopsAtTheEnd)
{
    ASSERT_TRUE(mix.StartMix());
    const QList<Step> before = runSteps(125);
    const int heldVolume = before.last().volA;
    ASSERT_GT(heldVolume, 0);
    ASSERT_LT(heldVolume, 100);

    // Grab the blue fade low, right of the progress line, and drag its end to column 110.
    int grabY = 0;
    for (int y = 61; y <= 79 && !grabY; ++y)
        if (curveColourAt(panel.CurveImage(), 133, y) == CurveColour::Outgoing)
            grabY = y;
    ASSERT_GT(grabY, 0);
    panel.LeftButtonDown(133, grabY);
    panel.MouseMove(110, 75, true);
    panel.LeftButtonUp();
    ASSERT_EQ(panel.Curves().m_nOutEnd, 110);

    const QList<Step> after = runSteps(mix::kSteps - 125 - 1);
    for (const Step& s : after) {
        EXPECT_EQ(s.volA, heldVolume);
        EXPECT_TRUE(s.playA); // never met silence, so the mix does not stop it
    }
    runSteps(1);
    // The end of the mix does not leave it playing beside the new song.
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_FALSE(host.deck(Deck::A).playing);
    EXPECT_TRUE(host.deck(Deck::B).playing);
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
}

TEST_F(MixTest, NextSongThatCannotBeOpenedLeavesTheCurrentOnePlaying)
{
    host.loadFails = true;
    ASSERT_TRUE(mix.StartMix());
    runSteps(mix::kSteps);
    EXPECT_EQ(host.loads, 1);
    EXPECT_TRUE(host.currentA);
    EXPECT_TRUE(host.deck(Deck::A).playing);
    EXPECT_EQ(host.deck(Deck::A).volume, 100);
    EXPECT_EQ(host.statuses.back(), "Playing");
}

TEST_F(MixTest, StopWhileTheNextSongLoadsEndsTheMixThere)
{
    host.onLoad = [this] { mix.CancelMix(); };
    ASSERT_TRUE(mix.StartMix());
    runSteps(10);
    EXPECT_EQ(host.loads, 1);
    EXPECT_FALSE(mix.IsMixing());
    EXPECT_EQ(mix.Column(), 0);
    EXPECT_FALSE(host.statuses.contains("Playing"));
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(MixTest, PitchMatchingDuringAndAfterTheMix)
{
    struct Case {
        const char* what;
        int fromBpm, toBpm;
        bool pitchMatch;
        int matchedHz; // 0: not matched
    };
    const Case cases[] = {
        { "128 into 130", 128, 130, true, 43747 },
        { "130 into 128", 130, 128, true, 44452 },
        { "equal tempo", 120, 120, true, 0 },
        { "51 apart", 100, 151, true, 0 },
        { "current song without BPM", 0, 40, true, 0 },
        { "next song without BPM", 120, 0, true, 0 },
        { "PitchMatch off", 128, 130, false, 0 },
    };
    for (const Case& c : cases) {
        RecordingHost h;
        h.tempo = { c.fromBpm, c.toBpm };
        AppSettings s;
        s.PitchMatch = c.pitchMatch;
        s.BeatMatch = false; // 0.4 % per BPM, as pitch matching is without it
        VirtualClock vc;
        MixController m(panel, vc, h, s);
        ASSERT_TRUE(m.StartMix());
        vc.advance(mix::kSteps * m.MixStep());
        ASSERT_FALSE(m.IsMixing()) << c.what;
        const QList<int> atEnd = h.deck(Deck::B).frequencies;
        vc.advance(2000);
        const QList<int> glide = h.deck(Deck::B).frequencies.mid(atEnd.size());
        if (!c.matchedHz) {
            EXPECT_TRUE(h.deck(Deck::B).frequencies.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(atEnd, QList<int>({ c.matchedHz })) << c.what;
        // Back to the song's own rate in 8 steps of 100 ms.
        ASSERT_EQ(glide.size(), 8) << c.what;
        EXPECT_EQ(glide.last(), 44100) << c.what;
        EXPECT_FALSE(m.Glide().Running()) << c.what;
        EXPECT_EQ(m.BpmDiff(), 0);
        EXPECT_FALSE(m.PitchArmed());
    }
}

TEST_F(MixTest, MixLengthSliderSetsStartTimeAndStep)
{
    mix.SetMixLength(10);
    EXPECT_EQ(settings.StartMixTime, 12u);
    EXPECT_EQ(mix.MixStep(), 66);
    EXPECT_FALSE(mix.CheckAutoStart(6, 6));
    EXPECT_TRUE(mix.CheckAutoStart(12, 12));
    clock.advance(66);
    EXPECT_EQ(mix.Column(), 1);
}

TEST(PitchGlide, RunsOnTheCurrentDeckAndOnlyWithPitchMatch)
{
    VirtualClock clock;
    RecordingHost host;
    AppSettings settings;
    PitchGlide glide(clock, host, settings);

    settings.PitchMatch = false;
    glide.StartPitchGlide(2);
    EXPECT_FALSE(glide.Running());

    settings.PitchMatch = true;
    glide.StartPitchGlide(2);
    clock.advance(300);
    EXPECT_EQ(glide.PitchBend(), 50);
    glide.StartPitchGlide(-1); // a new glide replaces the running one
    EXPECT_EQ(clock.activeTimers(), 1);
    clock.advance(1000);
    EXPECT_EQ(host.deck(Deck::A).frequencies, QList<int>({ 43791, 43835, 43879, 44232, 44188, 44144, 44100 }));
    EXPECT_FALSE(glide.Running());
}
