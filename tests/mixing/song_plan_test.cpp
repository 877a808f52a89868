// What the automatic mix makes of a song's analysis under its options.

#include "mixing/SongPlan.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SongPlan, TheLevellingGainMeetsTheTargetWithinItsLimits)
{
    struct Case {
        const char* what;
        // No value stands for a song in which nothing could be measured: without a loudness the
        // gain stays 0 dB, without a peak only the 12 dB ceiling holds a boost back.
        std::optional<double> loudness, peak;
        double target, gainDb;
    };
    // The gain is target minus loudness, capped at 12 dB and at the room the peak leaves below -1
    // dBFS. At -24 with target -18 the song wants 6 dB, but a peak of -4 leaves 3. The peak limit
    // can turn a boost into a cut: -19 wants +1, yet a peak of -0.2 forces -0.8.
    const Case cases[] = {
        { "a loud song is turned down", -8.0, -0.1, -18.0, -10.0 },
        { "a quiet one up", -24.0, -12.0, -18.0, 6.0 },
        { "at most 12 dB up", -40.0, -30.0, -18.0, 12.0 },
        { "never past -1 dBFS", -24.0, -4.0, -18.0, 3.0 },
        { "a peak above -1 dBFS comes down to it", -19.0, -0.2, -18.0, -0.8 },
        { "another target", -12.0, -1.0, -23.0, -11.0 },
        { "no peak known: the boost alone limits", -30.0, std::nullopt, -18.0, 12.0 },
        { "silence: nothing", std::nullopt, std::nullopt, -18.0, 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(levellingGainDb(c.loudness, c.peak, c.target), c.gainDb, 1e-9) << c.what;
}

TEST(SongPlan, TheOptionsDecideWhatIsTakenFromTheAnalysis)
{
    AnalysisResult song;
    // The plan holds whole milliseconds: 2000.4 becomes 2000, while the end at 181250.1 goes up to
    // 181251, so the last fraction is not cut off.
    song.start = 2.0004;
    song.end = 181.2501;
    song.duration = 190.0;
    song.loudness = -12.0;
    song.peak = -0.5;
    AnalysisResult silence;
    silence.duration = 30.0;

    struct Case {
        const char* what;
        bool skip, level;
        std::optional<AnalysisResult> analysis;
        SongPlan plan;
    };
    // Levelling -12 to the -18 these rows expect takes -6 dB, a factor of about 0.501. The peak of
    // -0.5 would allow -0.5 dB, so it does not limit here.
    const Case cases[] = {
        { "both on", true, true, song, { false, 2000, 181251, float(std::pow(10.0, -6.0 / 20.0)) } },
        { "skipping only", true, false, song, { false, 2000, 181251, 1.0f } },
        { "levelling only", false, true, song, { false, 0, std::nullopt, float(std::pow(10.0, -6.0 / 20.0)) } },
        { "both off", false, false, song, {} },
        { "not analysed", true, true, std::nullopt, {} },
        { "all silence is skipped", true, true, silence, { true, 0, std::nullopt, 1.0f } },
        { "all silence, skipping off: it plays", false, true, silence, {} },
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.SkipSilence = c.skip;
        settings.LevelLoudness = c.level;
        const SongPlan plan = planSong(c.analysis, settings);
        EXPECT_EQ(plan.silent, c.plan.silent) << c.what;
        EXPECT_EQ(plan.startMs, c.plan.startMs) << c.what;
        EXPECT_EQ(plan.endMs, c.plan.endMs) << c.what;
        // Exactly 1 when not levelled: the decoders then leave the samples alone.
        EXPECT_EQ(plan.gain, c.plan.gain) << c.what;
    }
}
