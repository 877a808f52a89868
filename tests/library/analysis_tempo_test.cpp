// The beat grid from beat candidates, and the folding of tempos into the range.

#include "library/AnalysisResult.h"
#include "library/AnalysisTempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A steady pattern: strong onsets on the beats from first on, weaker ones between them
// (off-beat hi-hats), each moved by up to jitter seconds.
std::vector<BeatCandidate> pattern(double bpm, double first, double seconds, double jitter = 0.004, int seed = 1)
{
    std::mt19937 rng { std::uint32_t(seed) };
    std::uniform_real_distribution<double> shift(-jitter, jitter);
    std::vector<BeatCandidate> out;
    const double period = 60.0 / bpm;
    for (int k = 0; first + k * period < seconds; ++k) {
        out.push_back({ first + k * period + shift(rng), 10.0 });
        out.push_back({ first + (k + 0.5) * period + shift(rng), 4.0 });
    }
    return out;
}

} // namespace

TEST(BeatGrid, SteadyPatternsGiveTheirTempoAndFirstBeat)
{
    struct Case {
        double bpm;
        double first;
        double expectBpm; // folded into the default range 88..175
    };
    const Case cases[] = {
        { 90.0, 0.0, 90.0 },   { 100.0, 1.25, 100.0 }, { 120.0, 0.5, 120.0 },   { 127.5, 2.0, 127.5 },
        { 140.0, 0.01, 140.0 }, { 170.0, 3.3, 170.0 },  { 174.0, 0.2, 174.0 },
        // Below the range: the double (the octave the range holds).
        { 70.0, 1.0, 140.0 }, { 87.5, 0.0, 175.0 },
    };
    for (const Case& c : cases) {
        const auto candidates = pattern(c.bpm, c.first, c.first + 60.0);
        const BeatGrid grid = fitBeatGrid(candidates, c.first, c.first + 60.0, TempoRange {});
        EXPECT_NEAR(grid.bpm, c.expectBpm, 0.05) << c.bpm;
        EXPECT_NEAR(grid.firstBeat, c.first, 0.01) << c.bpm;
    }
}

TEST(BeatGrid, TheLowBandPutsTheGridOnTheKickNotTheHiHat)
{
    // Onsets of equal strength on and between the beats: the onsets alone cannot tell
    // the beat from the off-beat; the low band rises only on the beats.
    const double bpm = 128.0, first = 1.0, seconds = 40.0;
    const double period = 60.0 / bpm;
    std::vector<BeatCandidate> candidates;
    for (int k = 0; first + k * period < seconds; ++k) {
        candidates.push_back({ first + k * period, 5.0 });
        candidates.push_back({ first + (k + 0.5) * period, 5.0 });
    }
    std::vector<float> rise(size_t(seconds / kLowBandBlockSeconds), 0.001f);
    for (int k = 0; first + k * period < seconds; ++k)
        rise[size_t(std::lround((first + k * period) / kLowBandBlockSeconds))] = 1.0f;
    for (const bool withLowBand : { false, true }) {
        const BeatGrid grid = fitBeatGrid(candidates, first, seconds, TempoRange {},
                                          withLowBand ? LowBandFlux { rise, kLowBandBlockSeconds } : LowBandFlux {});
        EXPECT_NEAR(grid.bpm, bpm, 0.05);
        // Either phase is a fair guess from the onsets alone; the low band settles it.
        const double offBeat = std::abs(std::remainder(grid.firstBeat - first, period));
        if (withLowBand)
            EXPECT_LT(offBeat, 0.01);
        else
            EXPECT_TRUE(offBeat < 0.01 || std::abs(offBeat - period / 2) < 0.01) << grid.firstBeat;
    }
}

TEST(BeatGrid, NoSteadyBeatGivesNoTempo)
{
    // Random onsets at four a second, tried with several seeds; too few onsets; a span
    // too short to hold a beat.
    for (int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng { std::uint32_t(seed) };
        std::exponential_distribution<double> gap(4.0);
        std::uniform_real_distribution<double> strength(1.0, 10.0);
        std::vector<BeatCandidate> random;
        for (double t = 0.1; t < 60.0; t += 0.05 + gap(rng))
            random.push_back({ t, strength(rng) });
        EXPECT_EQ(fitBeatGrid(random, 0.0, 60.0, TempoRange {}).bpm, 0.0) << seed;
    }
    const auto few = pattern(120.0, 0.0, 2.0);
    EXPECT_EQ(fitBeatGrid(few, 0.0, 60.0, TempoRange {}).bpm, 0.0);
    const auto steady = pattern(120.0, 0.0, 60.0);
    EXPECT_EQ(fitBeatGrid(steady, 10.0, 11.0, TempoRange {}).bpm, 0.0);
    EXPECT_EQ(fitBeatGrid({}, 0.0, 60.0, TempoRange {}).bpm, 0.0);
}

TEST(BeatGrid, AGridDriftingAFewMillisecondsKeepsItsAverageTempo)
{
    // A drummer 0.2 % slow in the second half: the constant grid between the two.
    std::vector<BeatCandidate> candidates;
    double t = 0.5;
    for (int k = 0; t < 120.0; ++k) {
        candidates.push_back({ t, 8.0 });
        t += 60.0 / (t < 60.0 ? 124.0 : 124.0 * 0.998);
    }
    const BeatGrid grid = fitBeatGrid(candidates, 0.5, 120.0, TempoRange {});
    EXPECT_NEAR(grid.bpm, 124.0 * 0.999, 0.2);
}

TEST(TempoFolding, IntoTheRangeByOctaves)
{
    struct Case {
        double bpm;
        TempoRange range;
        double folded;
    };
    const TempoRange standard;
    const Case cases[] = {
        { 0.0, standard, 0.0 },       { 120.0, standard, 120.0 },   { 60.0, standard, 120.0 },
        { 240.0, standard, 120.0 },   { 87.5, standard, 175.0 },    { 176.0, standard, 88.0 },
        { 45.0, standard, 90.0 },     { 350.0, standard, 175.0 },   { 88.0, standard, 88.0 },
        { 175.0, standard, 175.0 },
        // A range narrower than an octave: the nearer side of the gap above it.
        { 150.0, { 100.0, 140.0 }, 150.0 },
        { 142.0, { 100.0, 140.0 }, 142.0 },
        { 190.0, { 100.0, 140.0 }, 95.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(foldTempo(c.bpm, c.range), c.folded) << c.bpm;
}

TEST(TempoFolding, RangesFromTheSettings)
{
    struct Case {
        std::uint32_t minBpm, maxBpm;
        TempoRange range;
    };
    const Case cases[] = {
        { 88, 175, { 88.0, 175.0 } },
        { 70, 140, { 70.0, 140.0 } },
        { 60, 180, { 60.0, 120.0 } }, // wider than an octave: one octave
        { 120, 100, TempoRange {} },  // empty: the default
        { 0, 0, TempoRange {} },
        { 5000, 6000, TempoRange {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TempoRange::fromSettings(c.minBpm, c.maxBpm), c.range) << c.minBpm << " " << c.maxBpm;
}

TEST(TempoFolding, ARefoldedGridKeepsItsBeats)
{
    AnalysisResult r;
    r.bpm = 87.0; // found in a range beginning at 80
    r.firstBeat = 1.0;
    r.start = 0.5;
    r.end = 100.0;
    // Doubled: a beat halfway between lies after the start, so the grid gains it.
    AnalysisResult doubled = refoldResult(r, TempoRange {});
    EXPECT_DOUBLE_EQ(doubled.bpm, 174.0);
    EXPECT_NEAR(doubled.firstBeat, 1.0 - 60.0 / 174.0, 1e-9);
    // Back to a slow range: every other beat, from the same first one.
    AnalysisResult halved = refoldResult(doubled, { 80.0, 160.0 });
    EXPECT_DOUBLE_EQ(halved.bpm, 87.0);
    EXPECT_DOUBLE_EQ(halved.firstBeat, doubled.firstBeat);
    // No tempo: nothing to fold.
    r.bpm = 0.0;
    EXPECT_EQ(refoldResult(r, { 60.0, 120.0 }), r);
}

TEST(TempoFolding, FirstBeatAtOrAfterTheStart)
{
    EXPECT_DOUBLE_EQ(firstBeatFrom(10.0, 120.0, 1.2), 1.5);
    EXPECT_DOUBLE_EQ(firstBeatFrom(0.3, 120.0, 0.3), 0.3);
    // A beat a little before the start (detection error) still counts.
    EXPECT_DOUBLE_EQ(firstBeatFrom(0.49, 120.0, 0.5), 0.49);
    EXPECT_DOUBLE_EQ(firstBeatFrom(0.45, 120.0, 0.5), 0.95);
    EXPECT_DOUBLE_EQ(firstBeatFrom(1.0, 0.0, 0.5), 0.0);
}
