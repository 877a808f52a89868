// Pure functions of the mix: volume from a row, the mix-length slider, pitch arithmetic.

#include "mixing/MixArithmetic.h"
#include "mixing/PitchMatch.h"

#include <gtest/gtest.h>

TEST(MixArithmetic, VolumeFromRow)
{
    // The values fit (79 - row) * 100 / 38, truncated toward zero: row 50 gives 2900 / 38 = 76.
    // Rows outside 41 to 79 are not clamped, so row 0 gives 207 and row 80 gives -2.
    const std::pair<int, int> cases[] = {
        { 41, 100 }, { 50, 76 }, { 60, 50 }, { 70, 23 }, { 79, 0 },
        { 39, 105 }, { 40, 102 }, { 0, 207 }, { 80, -2 },
    };
    for (const auto& [row, volume] : cases)
        EXPECT_EQ(volumeFromRow(row), volume) << "row " << row;
}

TEST(MixArithmetic, MixLengthSlider)
{
    // Each pair is seconds before the end, then milliseconds per step. Positions 0 and 25 take the
    // timings of 1 and 20, the ends of the range.
    const std::pair<int, MixTiming> cases[] = {
        { 1, { 3, 6 } },    { 4, { 6, 26 } },   { 10, { 12, 66 } },
        { 20, { 22, 133 } }, { 0, { 3, 6 } },    { 25, { 22, 133 } },
    };
    for (const auto& [position, timing] : cases)
        EXPECT_EQ(mixTimingForPosition(position), timing) << "position " << position;
    EXPECT_EQ(mixLengthPosition(6), 4);
    // Two seconds would map to position 0, so the result is held at 1.
    EXPECT_EQ(mixLengthPosition(2), 1);
    EXPECT_EQ(mixLengthPosition(100), 20);
}

TEST(PitchArithmetic, BentFrequency)
{
    struct Case {
        int rate, bend, hz;
    };
    // A bend unit is 1/10000 of the rate and a positive bend slows the song: 44100 * 0.992 =
    // 43747.2, cut to 43747.
    const Case cases[] = {
        { 44100, 80, 43747 },   // 128 into 130 BPM
        { 44100, -80, 44452 },  // 130 into 128 BPM
        { 44100, 0, 44100 },
        { 44100, 1600, 37044 }, // 40 BPM apart: 16 % slower
        { 22050, 40, 21961 },
        { 48000, 10, 47952 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pitchBentFrequency(c.rate, c.bend), c.hz) << c.rate << " Hz, bend " << c.bend;
}

TEST(PitchArithmetic, GlideStepsTowardZero)
{
    // Steps are 10 units; a bend of 5 lands on 0 instead of crossing it.
    const std::pair<int, int> cases[] = { { 80, 70 }, { 10, 0 }, { -80, -70 }, { -10, 0 }, { 5, 0 }, { 0, 0 } };
    for (const auto& [bend, next] : cases)
        EXPECT_EQ(glideStep(bend), next) << bend;
}

TEST(PitchArithmetic, Arming)
{
    struct Case {
        int from, to;
        bool on;
        PitchArm arm;
    };
    // The difference is reported even when unarmed. Arming needs the switch on, a nonzero first
    // tempo and a nonzero difference of at most 50.
    const Case cases[] = {
        { 128, 130, true, { 2, true } },  { 130, 128, true, { -2, true } },
        { 100, 150, true, { 50, true } }, { 150, 100, true, { -50, true } },
        { 100, 151, true, { 51, false } }, { 120, 120, true, { 0, false } },
        { 0, 40, true, { 40, false } },   { 0, 120, true, { 120, false } },
        { 128, 130, false, { 2, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(armPitchMatch(c.from, c.to, c.on), c.arm) << c.from << " into " << c.to;
}
